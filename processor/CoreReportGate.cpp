#include "CoreReportGate.h"

#include <thread>

namespace
{

// The passes this thread holds, innermost first, over every gate.
thread_local const CoreReportGate::Pass* passesOfThisThread = nullptr;

} // namespace

CoreReportGate::Pass::Pass(CoreReportGate& owner) noexcept : gate(owner), outer(passesOfThisThread)
{
    // Counted before the flag is read, so that close() either sees this pass or it sees the gate
    // closed (both are sequentially consistent).
    gate.inside.fetch_add(1);
    const int mode = gate.mode.load();
    admitted = mode == openToAll || (mode == openToOwner && gate.owner.load() == std::this_thread::get_id());
    if (!admitted)
    {
        gate.inside.fetch_sub(1);
        return;
    }
    passesOfThisThread = this;
}

CoreReportGate::Pass::~Pass()
{
    if (!admitted)
        return;
    passesOfThisThread = outer;
    gate.inside.fetch_sub(1);
}

void CoreReportGate::open() noexcept
{
    mode.store(openToAll);
}

void CoreReportGate::openToThisThread() noexcept
{
    owner.store(std::this_thread::get_id());
    mode.store(openToOwner);
}

void CoreReportGate::close() noexcept
{
    mode.store(closed);
    const int own = passesHeldHere();
    while (inside.load() > own)
        std::this_thread::yield();
}

int CoreReportGate::passesHeldHere() const noexcept
{
    int count = 0;
    for (const Pass* pass = passesOfThisThread; pass != nullptr; pass = pass->outer)
        count += &pass->gate == this ? 1 : 0;
    return count;
}
