// A small fixed table of per-thread records, owned by one object and found by the calling thread's
// key: what thread-local storage would hold, without its allocation on a thread's first use (the
// core may report from the host's render thread). A thread takes a free slot when it first needs
// one and gives it back when its record is empty again; only that thread touches the record
// meanwhile. With every slot taken, a thread gets none.
#pragma once

#include "platform/ThreadKey.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

template <typename Record, std::size_t Count> class ThreadSlots
{
public:
    // The calling thread's record; null when it holds none (and `claim` is false, or the table is full).
    Record* find(bool claim) noexcept
    {
        const std::uintptr_t self = platform::currentThreadKey();
        // Mostly no thread holds a slot: a thread that claimed one counted it before, so a count of
        // 0 means this thread holds none, whatever others do meanwhile.
        if (taken.load(std::memory_order_acquire) != 0)
            for (auto& slot : slots)
                if (slot.thread.load(std::memory_order_acquire) == self)
                    return &slot.record;
        return claim ? claimFor(self) : nullptr;
    }

    // A free slot for the calling thread, which must hold none; null when the table is full.
    Record* claim() noexcept { return claimFor(platform::currentThreadKey()); }

    // Gives the calling thread's slot back; its record must be back to its empty state.
    void release(Record* record) noexcept
    {
        for (auto& slot : slots)
            if (&slot.record == record)
            {
                slot.thread.store(0, std::memory_order_release);
                taken.fetch_sub(1, std::memory_order_acq_rel);
                return;
            }
    }

private:
    Record* claimFor(std::uintptr_t self) noexcept
    {
        taken.fetch_add(1, std::memory_order_acq_rel);
        for (auto& slot : slots)
        {
            std::uintptr_t expected = 0;
            if (slot.thread.compare_exchange_strong(expected, self, std::memory_order_acq_rel))
                return &slot.record;
        }
        taken.fetch_sub(1, std::memory_order_acq_rel);
        return nullptr;
    }

    struct Slot
    {
        std::atomic<std::uintptr_t> thread{0};
        Record record{};
    };
    std::atomic<std::size_t> taken{0}; // slots claimed, counted before a slot is taken
    std::array<Slot, Count> slots{};
};
