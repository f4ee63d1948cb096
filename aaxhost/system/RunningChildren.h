// The children runChild is waiting for, as the system knows them (a process group, a job), so
// that the early end of an interrupted run can kill them from the watcher's thread.
#pragma once

#include "aaxhost/system/LockWithin.h"

#include <chrono>
#include <mutex>
#include <set>

namespace aaxtool
{

template <typename Child> class RunningChildren
{
public:
    static RunningChildren& shared()
    {
        static RunningChildren children;
        return children;
    }

    void noteRunning(Child child)
    {
        std::lock_guard<std::mutex> hold(lock);
        children.insert(child);
    }

    void noteEnded(Child child)
    {
        std::lock_guard<std::mutex> hold(lock);
        children.erase(child);
    }

    // Hands the running children to `act`, holding them meanwhile; false, and nothing done, when
    // they cannot be held within `wait` (a thread stuck while noting one must not stop the end).
    template <typename Act> bool whileHeld(std::chrono::milliseconds wait, Act act)
    {
        if (!lockWithin(lock, wait))
            return false;
        std::lock_guard<std::mutex> hold(lock, std::adopt_lock);
        act(static_cast<const std::set<Child>&>(children));
        return true;
    }

private:
    std::mutex lock;
    std::set<Child> children;
};

} // namespace aaxtool
