#include "Interruption.h"

#include "ChildProcess.h"
#include "TemporaryPaths.h"
#include "ToolError.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace aaxtool
{
namespace
{

// How long the main thread has to leave through its error path before the watcher ends the run.
constexpr std::chrono::milliseconds kGrace{300};
// How long the watcher waits for an error line the main thread has begun to write.
constexpr std::chrono::milliseconds kLineWait{200};

constexpr char kSignalled = 's';
constexpr char kFinished = 'f';

// Read by the signal handler: lock-free atomics, valid at any time.
std::atomic<int> signalNumber{0};
std::atomic<int> wakeFd{-1};
// The tool's standard error as it was at the start (a capture may redirect descriptor 2).
std::atomic<int> errorFd{STDERR_FILENO};

enum LineState : int
{
    LineFree,
    LineWriting,
    LineWritten,
};
std::atomic<int> errorLine{LineFree};

extern "C" void noteInterruption(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    signalNumber.compare_exchange_strong(none, signal);
    const int fd = wakeFd.load();
    if (fd >= 0)
    {
        const char byte = kSignalled;
        [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Calls elsewhere in the process (the plug-in's, the core's) go on as if nothing happened;
    // a call that blocks is the watcher's to end.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

void writeAll(int fd, const std::string& text)
{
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

// Waits for a byte on `fd` up to `timeout` (forever when negative); 0 when none came.
char nextByte(int fd, std::chrono::milliseconds timeout)
{
    pollfd wake{fd, POLLIN, 0};
    const int ready = ::poll(&wake, 1, timeout.count() < 0 ? -1 : static_cast<int>(timeout.count()));
    char byte = 0;
    if (ready > 0 && ::read(fd, &byte, 1) == 1)
        return byte;
    return 0;
}

} // namespace

InterruptionWatch::InterruptionWatch()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw ToolError("cannot watch for interruptions: no pipe");
    wakeRead = ends[0];
    wakeWrite = ends[1];
    // A flood of signals must not block the handler.
    ::fcntl(wakeWrite, F_SETFL, ::fcntl(wakeWrite, F_GETFL) | O_NONBLOCK);
    const int ownError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (ownError >= 0)
        errorFd = ownError;
    wakeFd = wakeWrite;
    watcher = std::thread([this] { watch(); });
    setHandler(&noteInterruption);
}

InterruptionWatch::~InterruptionWatch()
{
    setHandler(SIG_DFL);
    const char byte = kFinished;
    while (::write(wakeWrite, &byte, 1) < 0 && errno == EINTR)
    {
    }
    watcher.join();
    wakeFd = -1;
    ::close(wakeRead);
    ::close(wakeWrite);
    const int ownError = errorFd.exchange(STDERR_FILENO);
    if (ownError != STDERR_FILENO)
        ::close(ownError);
}

void InterruptionWatch::watch()
{
    for (;;)
    {
        const char byte = nextByte(wakeRead, std::chrono::milliseconds(-1));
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
        const char byte = nextByte(wakeRead, left);
        if (byte == kFinished)
            return;
        // A second signal ends the run at once.
        if (byte == kSignalled)
            break;
    }
    endNow();
}

void InterruptionWatch::endNow()
{
    // Children first: a check may still be writing into the folders removed next.
    killRunningChildren();
    removeTemporaryPathsForGood();
    reportError("interrupted", 1);
    ::_exit(128 + signalNumber.load());
}

int interruption()
{
    return signalNumber.load();
}

void stopIfInterrupted()
{
    if (interruption() != 0)
        throw ToolError("interrupted");
}

int reportError(const std::string& message, int exitCode)
{
    const int signal = interruption();
    if (signal != 0)
        exitCode = 128 + signal;
    int expected = LineFree;
    if (errorLine.compare_exchange_strong(expected, LineWriting))
    {
        writeAll(errorFd.load(),
                 "aaxhost: error: " + (signal != 0 ? std::string("interrupted") : message) + "\n");
        errorLine = LineWritten;
        return exitCode;
    }
    // Another thread is writing it: the line must be out before the process ends.
    const auto deadline = std::chrono::steady_clock::now() + kLineWait;
    while (errorLine.load() != LineWritten && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return exitCode;
}

} // namespace aaxtool
