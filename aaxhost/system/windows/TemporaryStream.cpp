#include "aaxhost/system/TemporaryStream.h"

#include <windows.h>

#include <cstdio>

namespace aaxtool
{

// In the user's temporary folder, deleted on close ("D") and kept in memory where it can be ("T"):
// the C runtime's tmpfile() writes to the drive's root, which a user may not write to.
std::FILE* temporaryStream()
{
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"aax", 0, name) == 0)
        return nullptr;
    std::FILE* stream = _wfopen(name, L"w+bTD");
    if (stream == nullptr)
        DeleteFileW(name);
    return stream;
}

} // namespace aaxtool
