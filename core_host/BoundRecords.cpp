#include "BoundRecords.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace corehost
{

namespace
{

// Open addressing without tombstones: a record lies within kProbes slots of its hash, and a lookup
// that does not find it looks at all of them, so that removing one only empties its slot. At most
// a quarter of the slots is ever taken, so a bound record is nearly always in its first slot.
constexpr std::size_t kSlots = 4 * kMaxBoundRecords;
constexpr std::size_t kProbes = 16;

struct Slot
{
    std::atomic<const AEffect*> effect{nullptr};
    std::atomic<void*> owner{nullptr};
};

std::array<Slot, kSlots> slots;

// Held in a slot while its owner is written, so that no lookup matches it half-made.
const AEffect* const kClaimed = reinterpret_cast<const AEffect*>(std::uintptr_t{1});

std::size_t home(const AEffect* effect) noexcept
{
    // Records are at least 8-byte aligned; Fibonacci hashing spreads the rest.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(effect) >> 3);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) % kSlots;
}

} // namespace

int addBoundRecord(const AEffect* effect, void* owner) noexcept
{
    if (effect == nullptr)
        return -1;
    const std::size_t start = home(effect);
    for (std::size_t probe = 0; probe < kProbes; ++probe)
    {
        const std::size_t index = (start + probe) % kSlots;
        Slot& slot = slots[index];
        const AEffect* expected = nullptr;
        if (!slot.effect.compare_exchange_strong(expected, kClaimed))
            continue;
        slot.owner.store(owner);
        slot.effect.store(effect);
        return static_cast<int>(index);
    }
    return -1;
}

void removeBoundRecord(int slot) noexcept
{
    if (slot >= 0 && static_cast<std::size_t>(slot) < kSlots)
        slots[static_cast<std::size_t>(slot)].effect.store(nullptr);
}

void* ownerOfRecord(const AEffect* effect) noexcept
{
    if (effect == nullptr)
        return nullptr;
    const std::size_t start = home(effect);
    for (std::size_t probe = 0; probe < kProbes; ++probe)
    {
        Slot& slot = slots[(start + probe) % kSlots];
        if (slot.effect.load() != effect)
            continue;
        void* owner = slot.owner.load();
        // Still the same record once the owner is read: not removed and the slot taken meanwhile.
        if (slot.effect.load() == effect)
            return owner;
    }
    return nullptr;
}

} // namespace corehost
