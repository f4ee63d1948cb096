// Takes a lock within a time limit by trying it repeatedly. The watcher that ends an interrupted
// run must not wait forever for a thread stuck while holding a lock; a plain try-and-sleep loop
// instead of a timed mutex, whose timed lock ThreadSanitizer does not follow.
#pragma once

#include <chrono>
#include <thread>

namespace aaxtool
{

template <typename Mutex> bool lockWithin(Mutex& mutex, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!mutex.try_lock())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace aaxtool
