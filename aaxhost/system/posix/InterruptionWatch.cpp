// SIGINT and SIGTERM, which no thread of the tool takes as a signal: the watcher reads them from a
// signalfd. A handler would run only when the kernel (or a sanitizer's runtime) finds the thread
// ready for it, and a thread stuck in a blocking call may never be.
#include "aaxhost/system/InterruptionWatch.h"

#include "aaxhost/system/Interruption.h"
#include "aaxhost/system/RunEnd.h"

#include "aaxhost/base/ToolError.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace aaxtool
{
namespace
{

// How long the main thread has to leave through its error path before the watcher ends the run.
constexpr std::chrono::milliseconds kGrace{300};

constexpr char kSignalled = 's';
constexpr char kFinished = 'f';

// The tool's standard error as it was at the start (a capture may redirect descriptor 2).
std::atomic<int> errorFd{STDERR_FILENO};

sigset_t interruptions()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Waits up to `timeout` (forever when negative) for a signal on `signals` (kSignalled, with the
// first signal's number kept) or a byte on `wake`; 0 when neither came.
char nextEvent(int signals, int wake, std::chrono::milliseconds timeout)
{
    pollfd sources[2] = {{signals, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = ::poll(sources, 2, timeout.count() < 0 ? -1 : static_cast<int>(timeout.count()));
    if (ready <= 0)
        return 0;
    if ((sources[0].revents & POLLIN) != 0)
    {
        signalfd_siginfo info{};
        if (::read(signals, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info)))
        {
            noteInterruption(static_cast<int>(info.ssi_signo));
            return kSignalled;
        }
    }
    char byte = 0;
    if ((sources[1].revents & POLLIN) != 0 && ::read(wake, &byte, 1) == 1)
        return byte;
    return 0;
}

} // namespace

struct InterruptionWatch::Watcher
{
    int signals = -1; // signalfd of SIGINT and SIGTERM
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread thread;

    void watch()
    {
        for (;;)
        {
            const char byte = nextEvent(signals, wakeRead, std::chrono::milliseconds(-1));
            if (byte == kFinished)
                return;
            if (byte == kSignalled)
                break;
        }
        const auto deadline = std::chrono::steady_clock::now() + kGrace;
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            const char byte = nextEvent(signals, wakeRead, left);
            if (byte == kFinished)
                return;
            // A second signal ends the run at once.
            if (byte == kSignalled)
                break;
        }
        endInterruptedRun();
    }
};

InterruptionWatch::InterruptionWatch() : watcher(std::make_unique<Watcher>())
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw ToolError("cannot watch for interruptions: no pipe");
    watcher->wakeRead = ends[0];
    watcher->wakeWrite = ends[1];
    // Blocked before any other thread exists, so that every thread the tool, the plug-in or the
    // core starts inherits the mask and the signals wait for the watcher alone.
    const sigset_t set = interruptions();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    watcher->signals = ::signalfd(-1, &set, SFD_CLOEXEC);
    if (watcher->signals < 0)
        throw ToolError("cannot watch for interruptions: no signalfd");
    const int ownError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (ownError >= 0)
        errorFd = ownError;
    watcher->thread = std::thread([this] { watcher->watch(); });
}

InterruptionWatch::~InterruptionWatch()
{
    // The signals stay blocked: main() is about to return, and one that came after the watcher
    // ended must not end the process by its default action instead of main's exit code.
    const char byte = kFinished;
    while (::write(watcher->wakeWrite, &byte, 1) < 0 && errno == EINTR)
    {
    }
    watcher->thread.join();
    ::close(watcher->signals);
    ::close(watcher->wakeRead);
    ::close(watcher->wakeWrite);
    const int ownError = errorFd.exchange(STDERR_FILENO);
    if (ownError != STDERR_FILENO)
        ::close(ownError);
}

void writeOwnStandardError(const std::string& text)
{
    const int fd = errorFd.load();
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

void exitAtOnce(int exitCode)
{
    ::_exit(exitCode);
}

} // namespace aaxtool
