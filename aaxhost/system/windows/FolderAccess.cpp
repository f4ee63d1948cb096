/*
 * Puts the question to _waccess in write mode; zero means yes.
 */
#include "aaxhost/system/FolderAccess.h"

#include <io.h>

namespace aaxtool
{

bool writableFolder(const std::filesystem::path& folder)
{
    constexpr int kWrite = 2;
    return _waccess(folder.c_str(), kWrite) == 0;
}

} // namespace aaxtool
