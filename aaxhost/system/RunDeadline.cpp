/*
 * Starts a thread that sleeps on a condition variable until the destructor sets the ended flag or
 * the time runs out. The first to happen decides whether the thread returns or ends the whole
 * process.
 */
#include "aaxhost/system/RunDeadline.h"

#include "aaxhost/system/RunEnd.h"

#include <chrono>
#include <cstdio>

namespace aaxtool
{

RunDeadline::RunDeadline(double seconds, std::string what) : what(std::move(what))
{
    if (seconds > 0.0)
        watcher = std::thread([this, seconds] { watch(seconds); });
}

RunDeadline::~RunDeadline()
{
    if (!watcher.joinable())
        return;
    {
        // Set under the lock, so the watcher cannot miss the wake-up between testing the flag and
        // going to sleep.
        std::lock_guard<std::mutex> hold(lock);
        ended = true;
    }
    wake.notify_all();
    watcher.join();
}

void RunDeadline::watch(double seconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(seconds));
    {
        std::unique_lock<std::mutex> hold(lock);
        // The predicate covers a flag set before the wait began, and spurious wake-ups.
        if (wake.wait_until(hold, deadline, [this] { return ended; }))
            return;
    }
    char limit[32];
    std::snprintf(limit, sizeof(limit), "%g", seconds);
    endTimedOutRun(what + " had not ended after " + limit + " s (--timeout): the core may hang");
}

} // namespace aaxtool
