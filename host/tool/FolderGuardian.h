// A process that removes a folder once the tool is gone, however it went: also after kill -9,
// when nothing in the tool itself runs any more. It leaves the tool's session (so a Ctrl-C or a
// `timeout` meant for the tool's process group does not reach it), ignores SIGINT and SIGTERM,
// holds no descriptor but the read end of a pipe whose write end only the tool holds, and waits.
// When the pipe ends without the tool's word that the folder is gone, it removes the folder.
#pragma once

#include <string>
#include <sys/types.h>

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

private:
    pid_t guardian = -1;
    int word = -1; // the pipe's write end
};

} // namespace aaxtool
