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
    // What one thread carries.
    struct Carry
    {
        ValueInHand* frames = nullptr;
        int handOvers = 0;
    };

public:
    // Threads that may carry values for one processor at once; a further thread's reports are
    // turned away and its hand-overs go untracked until one of them is done.
    static constexpr std::size_t kThreads = 16;

    // The calling thread's innermost frame, null when it carries nothing.
    ValueInHand* innermost() noexcept;
    // Hand-overs to the core since the calling thread last carried nothing, this one counted (0
    // for a thread that carries nothing).
    int countHandOver() noexcept;
    // True when the calling thread is inside the core's setParameter for `index`: a value for it
    // now closes a cycle and goes no further. One other than the value being handed over marks
    // that hand-over for reconciling once it returns.
    bool closesCycle(int index, float value) noexcept;

    // Pushes a frame on the calling thread for as long as it lives.
    class Held
    {
    public:
        Held(ValuesInHand& values, int index, float value, ValueInHand::Kind kind) noexcept;
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

        // False when every slot was taken: nothing is tracked for this frame.
        explicit operator bool() const noexcept { return carry != nullptr; }
        bool needsReconcile() const noexcept { return frame.reconcile; }

    private:
        ValuesInHand& values;
        Carry* carry;
        ValueInHand frame;
    };

private:
    ThreadSlots<Carry, kThreads> threads;
};
