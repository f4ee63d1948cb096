/*
 * Derives the tests' folders from the path of the running executable, except the temporary one,
 * which an environment variable can override.
 */
#include "ProgramPaths.h"

#include "platform/Win32.h"

#include <cstdlib>
#include <filesystem>

namespace testpaths
{

std::string programPath()
{
    char buffer[4096] = {};
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof(buffer));
    // A failed query gives length 0 and so an empty path.
    return std::string(buffer, length);
}

std::string programFolder()
{
    const std::string path = programPath();
    // With '/' as separator, "/a/b/tests" gives "/a/b", without a trailing separator.
    return path.substr(0, path.rfind(platform::kPathSeparator));
}

std::string separator()
{
    return std::string(1, platform::kPathSeparator);
}

std::string testCoresFolder()
{
    return programFolder() + separator() + "test-cores";
}

std::string temporaryFolder()
{
    const char* given = std::getenv("OMBRETTE_TEST_TEMP");
    // A variable set to an empty value counts as unset.
    if (given != nullptr && *given != '\0')
        return given;
    return std::filesystem::temp_directory_path().string();
}

} // namespace testpaths
