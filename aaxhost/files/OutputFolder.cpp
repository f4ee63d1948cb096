/*
 * Creates the folder and then tests access to it, because create_directories reports no error for
 * a folder that already exists, writable or not.
 */
#include "aaxhost/files/OutputFolder.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/system/FolderAccess.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace aaxtool
{

void prepareOutputFolder(const std::string& folder)
{
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
        throw ToolError("the output folder " + folder + " is a file, not a folder");
    fs::create_directories(folder, error);
    // The error is tested first; the system's reason is added only when there is one.
    if (error || !fs::is_directory(folder) || !writableFolder(folder))
        throw ToolError("cannot write into the output folder " + folder +
                        (error ? ": " + error.message() : ""));
}

} // namespace aaxtool
