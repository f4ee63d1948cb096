#include "aaxhost/system/ChildProcess.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/system/ChildWait.h"
#include "aaxhost/system/RunningChildren.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

extern char** environ;

namespace aaxtool
{
namespace
{

class Pipe
{
public:
    Pipe()
    {
        if (::pipe(ends.data()) != 0)
            ends = {-1, -1};
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool valid() const { return ends[0] >= 0; }
    int readEnd() const { return ends[0]; }
    int writeEnd() const { return ends[1]; }
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }

private:
    void closeEnd(int which)
    {
        if (ends[which] >= 0)
            ::close(ends[which]);
        ends[which] = -1;
    }
    std::array<int, 2> ends{-1, -1};
};

// Reads what is there; false at the end of the stream.
bool drain(int fd, std::string& into)
{
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got > 0)
    {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    return got < 0 && errno == EINTR;
}

// "SIGSEGV (Segmentation fault)" and the like.
std::string signalDescription(int signal)
{
    const char* name = sigabbrev_np(signal);
    const char* text = strsignal(signal);
    return std::string(name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal)) +
           (text != nullptr ? std::string(" (") + text + ")" : "");
}

// How often the wait for a child looks for an interruption.
constexpr long kPollMilliseconds = 50;
// How long the early end waits for a killed child to be gone.
constexpr std::chrono::milliseconds kReapWait{200};

// Each child leads a process group of its own, killed whole.
using RunningGroups = RunningChildren<pid_t>;

// The tool's environment with TMPDIR set to `folder` (unchanged when empty), made before fork():
// the child may only make async-signal-safe calls until it runs the program.
std::vector<std::string> childEnvironment(const std::string& folder)
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (folder.empty() || std::strncmp(*entry, "TMPDIR=", 7) != 0)
            entries.emplace_back(*entry);
    if (!folder.empty())
        entries.push_back("TMPDIR=" + folder);
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments, double seconds,
                     const std::string& temporaryFolder)
{
    ChildResult result;
    Pipe out, err;
    if (!out.valid() || !err.valid())
        return result;

    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    const auto argv = pointersTo(argvStrings);
    auto environmentStrings = childEnvironment(temporaryFolder);
    const auto environment = pointersTo(environmentStrings);

    const pid_t parent = ::getpid();
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return result;
    if (child == 0)
    {
        // Its own process group, so that the limit ends whatever the check started too; and it
        // dies with the tool, also when the tool is killed outright.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            _exit(127);
        // The tool blocks SIGINT and SIGTERM for its watcher; a check starts with none blocked.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(out.writeEnd(), STDOUT_FILENO);
        ::dup2(err.writeEnd(), STDERR_FILENO);
        out.closeRead();
        err.closeRead();
        ::execve(program.c_str(), argv.data(), environment.data());
        _exit(127);
    }
    RunningGroups::shared().noteRunning(child);
    result.started = true;
    out.closeWrite();
    err.closeWrite();

    bool outOpen = true, errOpen = true;
    const auto end =
        waitForChild(started, seconds, kPollMilliseconds,
                     [&](long long milliseconds)
                     {
                         std::array<pollfd, 2> fds{pollfd{outOpen ? out.readEnd() : -1, POLLIN, 0},
                                                   pollfd{errOpen ? err.readEnd() : -1, POLLIN, 0}};
                         const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(milliseconds));
                         if (ready < 0 && errno != EINTR)
                             return true;
                         if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                             outOpen = drain(out.readEnd(), result.out);
                         if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                             errOpen = drain(err.readEnd(), result.err);
                         return !outOpen && !errOpen;
                     });
    result.timedOut = end == ChildWaitEnd::TimedOut;
    const bool interrupted = end == ChildWaitEnd::Interrupted;
    if (result.timedOut || interrupted)
        ::kill(-child, SIGKILL);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // Whatever the check left running in its group goes with it.
    ::kill(-child, SIGKILL);
    RunningGroups::shared().noteEnded(child);
    if (interrupted)
        throw ToolError("interrupted");
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status) && !result.timedOut)
        result.crash = signalDescription(WTERMSIG(status));
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

void killRunningChildren()
{
    RunningGroups::shared().whileHeld(kReapWait,
                                      [](const std::set<pid_t>& groups)
                                      {
                                          for (const pid_t child : groups)
                                              ::kill(-child, SIGKILL);
                                          // Gone before their folders are removed; the main thread may reap
                                          // one first.
                                          const auto deadline = std::chrono::steady_clock::now() + kReapWait;
                                          for (const pid_t child : groups)
                                              while (::waitpid(child, nullptr, WNOHANG) == 0 &&
                                                     std::chrono::steady_clock::now() < deadline)
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                      });
}

} // namespace aaxtool
