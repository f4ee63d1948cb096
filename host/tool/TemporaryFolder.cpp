/*
 * Makes a uniquely named folder and removes it with all its contents on destruction.
 */
#include "TemporaryFolder.h"

#include "TemporaryPaths.h"
#include "ToolError.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace aaxtool
{

TemporaryFolder::TemporaryFolder(const std::string& stem)
{
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error)
        throw ToolError("no temporary folder: " + error.message());
    // mkdtemp() replaces the six X in place, so the pattern holds the real path afterwards.
    std::string pattern = (base / (stem + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw ToolError("cannot make a temporary folder in " + base.string());
    folder = pattern;
    registerTemporaryPath(folder);
    guardian = std::make_unique<FolderGuardian>(folder);
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(folder, ignored);
    forgetTemporaryPath(folder);
    // The guardian is told only now, when nothing is left for it to do.
    guardian.reset();
}

} // namespace aaxtool
