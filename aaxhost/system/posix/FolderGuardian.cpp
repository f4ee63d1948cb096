#include "aaxhost/system/FolderGuardian.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace aaxtool
{
namespace
{

// Between fork() and exec() the guardian makes async-signal-safe calls only: the tool may have
// other threads, whose locks the copy would hold forever.
[[noreturn]] void keepWatch(int pipeEnd, char* const removal[])
{
    ::setsid();
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGTERM, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    ::dup2(pipeEnd, STDIN_FILENO);
    const int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, STDOUT_FILENO);
    ::dup2(nothing, STDERR_FILENO);
    // Holding none of the tool's descriptors, the guardian keeps no one waiting for an end of
    // file: not the tool's caller reading its output, nor another guardian.
    if (::close_range(3, ~0U, 0) != 0)
        for (int fd = 3; fd < 65536; ++fd)
            ::close(fd);
    if (::chdir("/") != 0)
        _exit(1);

    char byte = 0;
    ssize_t got = 0;
    do
        got = ::read(STDIN_FILENO, &byte, 1);
    while (got < 0 && errno == EINTR);
    if (got == 1)
        _exit(0);
    // The tool is gone. A check it ran dies with it (ChildProcess.h); a moment lets that death
    // complete before its files are removed.
    const timespec pause{0, 100 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
    ::execv("/bin/rm", removal);
    ::execv("/usr/bin/rm", removal);
    _exit(127);
}

} // namespace

struct FolderGuardian::Guard
{
    pid_t guardian = -1;
    int word = -1; // the pipe's write end
};

FolderGuardian::FolderGuardian(const std::string& folder)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    std::string arguments[] = {"rm", "-rf", "--", folder};
    char* const removal[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                             arguments[3].data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0)
        keepWatch(ends[0], removal);
    ::close(ends[0]);
    if (child < 0)
    {
        ::close(ends[1]);
        return;
    }
    guard = std::make_unique<Guard>(Guard{child, ends[1]});
}

FolderGuardian::~FolderGuardian()
{
    if (!guard)
        return;
    const char done = 'd';
    while (::write(guard->word, &done, 1) < 0 && errno == EINTR)
    {
    }
    ::close(guard->word);
    while (::waitpid(guard->guardian, nullptr, 0) < 0 && errno == EINTR)
    {
    }
}

bool runAsFolderGuardian(int, char**, int&)
{
    return false;
}

} // namespace aaxtool
