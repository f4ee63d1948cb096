/*
 * Runs a program as a child process, collects its output and error text through two pipes, and
 * reports how it ended and how long it took. runChild forks, polls both pipes until they close or
 * the time limit passes, then reaps the child and kills what is left of its process group. Two
 * separate helpers word a signal's name and find the path of the running program.
 */
#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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
        // Marks the end as closed, so that closing it again, as the destructor does, has no
        // effect.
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
    // An interrupted read is not the end: true makes the caller poll again.
    return got < 0 && errno == EINTR;
}

} // namespace

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments, double seconds,
                     const std::string& temporaryFolder)
{
    ChildResult result;
    Pipe out, err;
    if (!out.valid() || !err.valid())
        return result;

    // All strings are in place before their addresses are taken, since a growing vector would move
    // them.
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : argvStrings)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return result;
    if (child == 0)
    {
        // Its own process group, so that the limit ends whatever the check started too.
        ::setpgid(0, 0);
        ::dup2(out.writeEnd(), STDOUT_FILENO);
        ::dup2(err.writeEnd(), STDERR_FILENO);
        out.closeRead();
        err.closeRead();
        if (!temporaryFolder.empty())
            ::setenv("TMPDIR", temporaryFolder.c_str(), 1);
        ::execv(program.c_str(), argv.data());
        // Reached only when execv fails, so the caller then sees started with exit code 127. _exit
        // skips the exit handlers and the stdio buffers copied from the parent.
        _exit(127);
    }
    result.started = true;
    // While the parent held a write end itself, its reads would never see the end of the stream.
    out.closeWrite();
    err.closeWrite();

    const auto deadline = started + std::chrono::duration<double>(seconds);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            result.timedOut = true;
            break;
        }
        // poll skips a negative descriptor, so a closed stream is left out; revents starts at zero
        // and stays so if poll is interrupted.
        std::array<pollfd, 2> fds{pollfd{outOpen ? out.readEnd() : -1, POLLIN, 0},
                                  pollfd{errOpen ? err.readEnd() : -1, POLLIN, 0}};
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long>(left.count(), 200)));
        if (ready < 0 && errno != EINTR)
            break;
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            outOpen = drain(out.readEnd(), result.out);
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            errOpen = drain(err.readEnd(), result.err);
    }
    if (result.timedOut)
        ::kill(-child, SIGKILL);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // Whatever the check left running in its group goes with it.
    ::kill(-child, SIGKILL);
    // After a timeout the SIGKILL sent above is not reported as the child's signal.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status) && !result.timedOut)
        result.signal = WTERMSIG(status);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::string signalDescription(int signal)
{
    // Gives, for instance, SIGKILL (Killed); a signal without an abbreviation is named by its
    // number.
    const char* name = sigabbrev_np(signal);
    const char* text = strsignal(signal);
    return std::string(name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal)) +
           (text != nullptr ? std::string(" (") + text + ")" : "");
}

// Linux keeps a link to the running program at /proc/self/exe; an empty result means it could not
// be read.
std::string selfProgram()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

} // namespace aaxtool
