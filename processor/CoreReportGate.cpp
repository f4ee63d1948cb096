#include "CoreReportGate.h"

#include <thread>

CoreReportGate::Pass::Pass(CoreReportGate& owner) noexcept : gate(owner)
{
    // Counted before the mode is read, so that close() either sees this pass or it sees the gate
    // closed (both are sequentially consistent).
    gate.inside.fetch_add(1);
    const int mode = gate.mode.load();
    const bool admitted =
        mode == openToAll || (mode == openToOwner && gate.owner.load() == platform::currentThreadKey());
    heldHere = admitted ? gate.passes.find(true) : nullptr;
    if (heldHere == nullptr)
    {
        gate.inside.fetch_sub(1);
        return;
    }
    ++*heldHere;
}

CoreReportGate::Pass::~Pass()
{
    if (heldHere == nullptr)
        return;
    if (--*heldHere == 0)
        gate.passes.release(heldHere);
    gate.inside.fetch_sub(1);
}

void CoreReportGate::open() noexcept
{
    mode.store(openToAll);
}

void CoreReportGate::openToThisThread() noexcept
{
    owner.store(platform::currentThreadKey());
    mode.store(openToOwner);
}

void CoreReportGate::close() noexcept
{
    mode.store(closed);
    // Reports this thread is making (closing from inside one) are not waited for.
    const int* own = passes.find(false);
    const int ownCount = own != nullptr ? *own : 0;
    while (inside.load() > ownCount)
        std::this_thread::yield();
}

bool CoreReportGate::closeWithin(std::chrono::milliseconds limit) noexcept
{
    mode.store(closed);
    const int* own = passes.find(false);
    const int ownCount = own != nullptr ? *own : 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (inside.load() > ownCount)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}
