#include "aaxhost/files/OutputFile.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/system/FolderAccess.h"
#include "aaxhost/system/TemporaryPaths.h"
#include "aaxhost/system/ThisProgram.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace aaxtool
{

OutputFile::OutputFile(std::string destination_) : destination(std::move(destination_))
{
    // Two outputs of one process never share a temporary, whatever their destinations.
    static std::atomic<unsigned> serial{0};
    const fs::path target(destination);
    // The same folder, so that the rename cannot cross file systems; the extension is kept
    // because libraries choose formats by it.
    temporary =
        (target.parent_path() / ("." + target.stem().string() + ".partial-" + std::to_string(processId()) +
                                 "-" + std::to_string(serial++) + target.extension().string()))
            .string();
    registerTemporaryPath(temporary);
}

OutputFile::~OutputFile()
{
    if (!committed)
    {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    forgetTemporaryPath(temporary);
}

void OutputFile::commit()
{
    const CommitHold hold;
    std::error_code error;
    fs::rename(temporary, destination, error);
    if (error)
        throw ToolError("cannot write " + destination + ": " + error.message());
    committed = true;
}

void checkExtension(const std::string& path, const std::string& extension, const char* what)
{
    std::string given = fs::path(path).extension().string();
    std::transform(given.begin(), given.end(), given.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (given != extension)
        throw ToolError(std::string("the ") + what + " " + path + " must be a " + extension + " file");
}

void checkWritable(const std::string& path, const char* what)
{
    const fs::path target(path);
    if (path.empty())
        throw ToolError(std::string("no file name given for the ") + what);
    std::error_code error;
    if (fs::is_directory(target, error))
        throw ToolError(std::string("the ") + what + " " + path + " is a folder");
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, error))
        throw ToolError(std::string("cannot write the ") + what + " " + path + ": " +
                        (fs::exists(folder, error) ? folder.string() + " is a file, not a folder"
                                                   : "the folder " + folder.string() + " does not exist"));
    if (!writableFolder(folder))
        throw ToolError(std::string("cannot write the ") + what + " " + path + ": the folder " +
                        folder.string() + " is not writable");
}

} // namespace aaxtool
