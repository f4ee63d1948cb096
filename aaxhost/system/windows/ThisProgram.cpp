/*
 * Finds the running program's own path and its process id.
 */
#include "aaxhost/system/ThisProgram.h"

#include "aaxhost/system/windows/WideText.h"

#include <windows.h>

namespace aaxtool
{

std::string selfProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A truncated path returns the whole buffer size, so only a smaller length proves a fit;
        // otherwise the buffer doubles, 260 to 520.
        if (length < path.size())
        {
            path.resize(length);
            return narrowText(path);
        }
        path.resize(path.size() * 2);
    }
}

unsigned long processId()
{
    return GetCurrentProcessId();
}

} // namespace aaxtool
