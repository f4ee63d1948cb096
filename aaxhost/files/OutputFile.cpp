#include "aaxhost/files/OutputFile.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/StandardStreams.h"
#include "aaxhost/system/FolderAccess.h"
#include "aaxhost/system/StandardOutputAside.h"
#include "aaxhost/system/TemporaryFolder.h"
#include "aaxhost/system/TemporaryPaths.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace aaxtool
{

namespace
{

// The staging folder of the outputs in `folder`: one while any of them lives, so that a command's
// outputs in one folder need one guardian.
std::shared_ptr<TemporaryFolder> stagingFolderFor(const fs::path& folder)
{
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<TemporaryFolder>> folders;
    const std::string key = fs::absolute(folder).lexically_normal().string();
    const std::lock_guard<std::mutex> hold(lock);
    if (auto shared = folders[key].lock())
        return shared;
    auto made = std::make_shared<TemporaryFolder>(BesideOutputs{folder.string()});
    folders[key] = made;
    return made;
}

} // namespace

OutputFile::OutputFile(std::string destination_) : destination(std::move(destination_))
{
    // Two outputs of one process never share a temporary, whatever their destinations.
    static std::atomic<unsigned> serial{0};
    const fs::path target(destination);
    if (isStandardStream(destination))
    {
        // Written whole before it is copied out: a WAV file's header is complete only at its end.
        // Audio there is WAV, and the name tells libraries so.
        staging = std::make_shared<TemporaryFolder>("stdout");
        temporary = (fs::path(staging->path()) / "standard-output.wav").string();
        registerTemporaryPath(temporary);
        return;
    }
    staging = stagingFolderFor(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    // The extension is kept because libraries choose formats by it.
    temporary = (fs::path(staging->path()) / (target.stem().string() + ".partial-" +
                                              std::to_string(serial++) + target.extension().string()))
                    .string();
    registerTemporaryPath(temporary);
}

OutputFile::~OutputFile()
{
    if (!committed || isStandardStream(destination))
    {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    forgetTemporaryPath(temporary);
}

void OutputFile::commit()
{
    const CommitHold hold;
    if (isStandardStream(destination))
    {
        copyToStandardOutput(temporary);
        committed = true;
        return;
    }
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
    if (isStandardStream(path))
        return;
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
