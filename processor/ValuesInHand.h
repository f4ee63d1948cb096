// The values one processor's threads are carrying between the host and its core at this moment,
// per thread, innermost first: a value being handed to the core's setParameter, a core's report
// being passed to the listeners, or the host being told the value the core holds. A core that
// reports a parameter from inside its own setParameter for that parameter (an echo, or a ring of
// linked parameters coming back) would otherwise be handed the value again and again without end;
// these frames let the processor see such a cycle, and a chain too deep for the stack, and end it
// where it closes. Kept in thread slots, not thread-local storage: the core may report from the
// render thread, where nothing may allocate.
#pragma once

#include "ThreadSlots.h"

#include <cstdint>

struct ValueInHand
{
    enum class Kind : std::uint8_t
    {
        handed,   // inside the core's setParameter
        reported, // a core's report on its way to the listeners
        told,     // the host is being told the core's own value: nothing goes back to the core
    };
    int index;
    float value;
    Kind kind;
    // Set when a value for this parameter had to stop short of the core while this frame was
    // held: once it ends, the host is told the value the core really holds.
    bool reconcile;
    // A report whose value the core has been handed since it arrived.
    bool handedOver;
    ValueInHand* outer;
};

class ValuesInHand
{
public:
    // What one thread carries.
    struct Carry
    {
        ValueInHand* frames = nullptr;
        int handOvers = 0;
        int pins = 0; // Pinned guards keeping the slot while no frame is held
    };

    // What handing one parameter's value to the core finds on the calling thread, read in one walk
    // of its frames (a hand-over is the most frequent path: a scan makes a hundred per parameter).
    struct Sighting
    {
        Carry* carry = nullptr;         // null when the thread carries nothing
        ValueInHand* handing = nullptr; // the innermost frame handing this parameter to the core
        ValueInHand* report = nullptr;  // the innermost report of this parameter
        bool told = false;              // the host is being told this parameter's core value
        int links = 0;                  // hand-overs to the core in progress
    };

    // Threads that may carry values for one processor at once; a further thread's reports are
    // turned away and its hand-overs go untracked until one of them is done.
    static constexpr std::size_t kThreads = 16;

    // What a hand-over of `index` finds on the calling thread.
    Sighting sight(int index) noexcept { return sight(threads.find(false), index); }
    // The same, given the calling thread's record (a Pinned one's), null when it holds none.
    static Sighting sight(Carry* carry, int index) noexcept;
    // Counts one more hand-over to the core since the calling thread last carried nothing and
    // returns the count (0 for a thread that carries nothing).
    static int countHandOver(const Sighting& sighting) noexcept
    {
        Carry* carry = sighting.carry;
        return carry != nullptr && carry->frames != nullptr ? ++carry->handOvers : 0;
    }
    // True when the calling thread is inside the core's setParameter for `index`: a value for it
    // now closes a cycle and goes no further. One other than the value being handed over marks
    // that hand-over for reconciling once it returns.
    bool closesCycle(int index, float value) noexcept;
    static bool closesCycle(const Sighting& sighting, float value) noexcept;

    // Pushes a frame on the calling thread for as long as it lives.
    class Held
    {
    public:
        Held(ValuesInHand& values, int index, float value, ValueInHand::Kind kind) noexcept;
        // On the thread `sighting` was read on, with nothing pushed or popped since.
        Held(ValuesInHand& values, const Sighting& sighting, int index, float value,
             ValueInHand::Kind kind) noexcept;
        // On a thread that holds `carry`, pinned.
        Held(ValuesInHand& owner, Carry& pinned, int index, float value, ValueInHand::Kind kind) noexcept
            : values(owner), carry(&pinned), frame{index, value, kind, false, false, nullptr}
        {
            push();
        }
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

        // False when every slot was taken: nothing is tracked for this frame.
        explicit operator bool() const noexcept { return carry != nullptr; }
        bool needsReconcile() const noexcept { return frame.reconcile; }

    private:
        void push() noexcept;

        ValuesInHand& values;
        Carry* carry;
        ValueInHand frame;
    };

    // Keeps the calling thread's record while it lives, so that a run of hand-overs from one
    // thread (a scan's hundred) finds it at once instead of claiming and giving back a slot for
    // each. What is tracked is the same as without it.
    class Pinned
    {
    public:
        explicit Pinned(ValuesInHand& values) noexcept;
        ~Pinned();
        Pinned(const Pinned&) = delete;
        Pinned& operator=(const Pinned&) = delete;

        // Null when every slot was taken.
        Carry* carry() const noexcept { return pinned; }

    private:
        ValuesInHand& values;
        Carry* pinned;
    };

private:
    ThreadSlots<Carry, kThreads> threads;
};

// The hand-over path, inline: a scan takes it a hundred times per parameter.

inline ValuesInHand::Sighting ValuesInHand::sight(Carry* carry, int index) noexcept
{
    Sighting sighting;
    sighting.carry = carry;
    if (carry == nullptr)
        return sighting;
    for (ValueInHand* held = carry->frames; held != nullptr; held = held->outer)
    {
        const bool same = held->index == index;
        if (held->kind == ValueInHand::Kind::handed)
        {
            ++sighting.links;
            if (same && sighting.handing == nullptr)
                sighting.handing = held;
        }
        else if (same)
        {
            if (held->kind == ValueInHand::Kind::told)
                sighting.told = true;
            else if (sighting.report == nullptr)
                sighting.report = held;
        }
    }
    return sighting;
}

inline bool ValuesInHand::closesCycle(const Sighting& sighting, float value) noexcept
{
    if (sighting.handing == nullptr)
        return false;
    if (!(value == sighting.handing->value))
        sighting.handing->reconcile = true;
    return true;
}

inline ValuesInHand::Held::Held(ValuesInHand& owner, const Sighting& sighting, int index, float value,
                                ValueInHand::Kind kind) noexcept
    : values(owner), carry(sighting.carry), frame{index, value, kind, false, false, nullptr}
{
    if (carry == nullptr)
        carry = owner.threads.claim();
    push();
}

inline void ValuesInHand::Held::push() noexcept
{
    if (carry == nullptr)
        return;
    frame.outer = carry->frames;
    carry->frames = &frame;
}

inline ValuesInHand::Held::~Held()
{
    if (carry == nullptr)
        return;
    carry->frames = frame.outer;
    if (carry->frames == nullptr)
    {
        carry->handOvers = 0;
        if (carry->pins == 0)
            values.threads.release(carry);
    }
}
