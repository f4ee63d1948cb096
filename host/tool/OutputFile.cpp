/*
 * Lets an output file take shape under a temporary name beside its destination and moves it into
 * place with one rename. The constructor chooses the name and registers it, callers write to that
 * path, and commit() does the rename. An object destroyed without a successful commit removes its
 * temporary file, so a failed run leaves the destination as it was. checkWritable() stands apart:
 * it tests a destination before any work is spent on it.
 */
#include "OutputFile.h"

#include "TemporaryPaths.h"
#include "ToolError.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace aaxtool
{

OutputFile::OutputFile(std::string destination_) : destination(std::move(destination_))
{
    // In process 4242, "out/song.wav" gets the temporary name "out/.song.partial-4242.wav".
    const fs::path target(destination);
    // The same folder, so that the rename cannot cross file systems; the extension is kept
    // because libraries choose formats by it.
    temporary = (target.parent_path() / ("." + target.stem().string() + ".partial-" +
                                         std::to_string(getpid()) + target.extension().string()))
                    .string();
    // Registered before anything is written, so that the early end of an interrupted run can
    // remove it too.
    registerTemporaryPath(temporary);
}

OutputFile::~OutputFile()
{
    if (!committed)
    {
        // The error-code overload does not throw, which a destructor must not do; a file that was
        // never created is no error either.
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    forgetTemporaryPath(temporary);
}

void OutputFile::commit()
{
    // Lives until the function returns, so it spans both the rename and the change of `committed`.
    const CommitHold hold;
    std::error_code error;
    fs::rename(temporary, destination, error);
    if (error)
        throw ToolError("cannot write " + destination + ": " + error.message());
    committed = true;
}

void checkWritable(const std::string& path, const char* what)
{
    const fs::path target(path);
    if (path.empty())
        throw ToolError(std::string("no file name given for the ") + what);
    std::error_code error;
    // A path that does not exist yet is simply not a folder, so the check goes on.
    if (fs::is_directory(target, error))
        throw ToolError(std::string("the ") + what + " " + path + " is a folder");
    // A bare "song.wav" has an empty parent path, which stands for the current folder.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, error))
        throw ToolError(std::string("cannot write the ") + what + " " + path + ": the folder " +
                        folder.string() + " does not exist");
    // The rename needs write permission on the folder, so the folder is tested and not a file
    // already there.
    if (access(folder.c_str(), W_OK) != 0)
        throw ToolError(std::string("cannot write the ") + what + " " + path + ": the folder " +
                        folder.string() + " is not writable");
}

} // namespace aaxtool
