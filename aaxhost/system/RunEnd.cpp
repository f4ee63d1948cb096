#include "aaxhost/system/RunEnd.h"

#include "aaxhost/system/ChildProcess.h"
#include "aaxhost/system/Interruption.h"
#include "aaxhost/system/TemporaryPaths.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace aaxtool
{
namespace
{

// How long the watcher waits for an error line the main thread has begun to write.
constexpr std::chrono::milliseconds kLineWait{200};

enum LineState : int
{
    LineFree,
    LineWriting,
    LineWritten,
};
std::atomic<int> errorLine{LineFree};

} // namespace

void endInterruptedRun()
{
    // Children first: a check may still be writing into the folders removed next.
    killRunningChildren();
    removeTemporaryPathsForGood();
    reportError("interrupted", 1);
    exitAtOnce(128 + interruption());
}

void endTimedOutRun(const std::string& message)
{
    killRunningChildren();
    removeTemporaryPathsForGood();
    exitAtOnce(reportError(message, 1));
}

int reportError(const std::string& message, int exitCode)
{
    const int signal = interruption();
    if (signal != 0)
        exitCode = 128 + signal;
    int expected = LineFree;
    if (errorLine.compare_exchange_strong(expected, LineWriting))
    {
        writeOwnStandardError("aaxhost: error: " + (signal != 0 ? std::string("interrupted") : message) +
                              "\n");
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
