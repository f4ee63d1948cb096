// A process that removes a folder once the tool is gone, however it went: also after kill -9 or
// TerminateProcess, when nothing in the tool itself runs any more. POSIX: it leaves the tool's
// session (so a Ctrl-C or a `timeout` meant for the tool's process group does not reach it),
// ignores SIGINT and SIGTERM, holds no descriptor but the read end of a pipe whose write end only
// the tool holds, and waits; when the pipe ends without the tool's word that the folder is gone,
// it removes the folder. Windows: it is this program run again, detached from the console and out
// of the tool's job where the job allows, waiting on the tool's process; the tool ends it once it
// removed the folder itself.
#pragma once

#include <memory>
#include <string>

namespace aaxtool
{

class FolderGuardian
{
public:
    // Without a guardian (the fork failed) the folder is still removed by the tool itself.
    explicit FolderGuardian(const std::string& folder);
    // Tells the guardian that the tool removed the folder, and waits for it to end.
    ~FolderGuardian();
    FolderGuardian(const FolderGuardian&) = delete;
    FolderGuardian& operator=(const FolderGuardian&) = delete;

    struct Guard;

private:
    std::unique_ptr<Guard> guard;
};

// main() hands its arguments here first: true when this run is a guardian (Windows), which has
// then done its work and ends with `exitCode`.
bool runAsFolderGuardian(int argc, char** argv, int& exitCode);

} // namespace aaxtool
