// The wait for a child within its time limit, the same on both systems: each step waits for the
// child at most a poll interval, so that the deadline and an interruption (Interruption.h) are
// noticed within one.
#pragma once

#include "aaxhost/system/Interruption.h"

#include <algorithm>
#include <chrono>

namespace aaxtool
{

enum class ChildWaitEnd
{
    Done,        // the step answered that the child is done
    TimedOut,    // the deadline passed first
    Interrupted, // the run was interrupted first
};

// Calls `step(milliseconds)`, which waits at most that long and answers whether the child is done,
// until it is, `seconds` from `started` have passed or the run is interrupted.
template <typename Step>
ChildWaitEnd waitForChild(std::chrono::steady_clock::time_point started, double seconds,
                          long long pollMilliseconds, Step step)
{
    const auto deadline = started + std::chrono::duration<double>(seconds);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return ChildWaitEnd::TimedOut;
        if (interruption() != 0)
            return ChildWaitEnd::Interrupted;
        if (step(std::min<long long>(left.count(), pollMilliseconds)))
            return ChildWaitEnd::Done;
    }
}

} // namespace aaxtool
