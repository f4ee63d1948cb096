// The values this thread is carrying between the host and cores at this moment, innermost first:
// a value being handed to a core's setParameter, a core's report being passed to the listeners,
// or the host being told the value a core holds. A core that reports a parameter from inside its
// own setParameter for that parameter (an echo, or a ring of linked parameters coming back) would
// otherwise be handed the value again and again without end; these frames let the processor see
// such a cycle, and a chain too deep for the stack, and end it where it closes.
#pragma once

#include <cstdint>

struct ValueInHand
{
    enum class Kind : std::uint8_t
    {
        handed,   // inside the core's setParameter
        reported, // a core's report on its way to the listeners
        told,     // the host is being told the core's own value: nothing goes back to the core
    };
    const void* owner; // the processor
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

// The innermost frame of this thread, null when it carries nothing.
ValueInHand* innermostValueInHand() noexcept;

// Hand-overs to cores since this thread last carried nothing, this one counted.
int countHandOver() noexcept;

// Pushes a frame for as long as it lives.
class HeldValue
{
public:
    HeldValue(const void* owner, int index, float value, ValueInHand::Kind kind) noexcept;
    ~HeldValue();
    HeldValue(const HeldValue&) = delete;
    HeldValue& operator=(const HeldValue&) = delete;

    bool needsReconcile() const noexcept { return frame.reconcile; }

private:
    ValueInHand frame;
};
