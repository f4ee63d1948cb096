/*
 * Claims the calling thread's slot for a new frame or pin, and ends a pin.
 */
#include "ValuesInHand.h"

bool ValuesInHand::closesCycle(int index, float value) noexcept
{
    return closesCycle(sight(index), value);
}

ValuesInHand::Held::Held(ValuesInHand& owner, int index, float value, ValueInHand::Kind kind) noexcept
    : values(owner), carry(owner.threads.find(true)), frame{index, value, kind, false, false, nullptr}
{
    push();
}

ValuesInHand::Pinned::Pinned(ValuesInHand& owner) noexcept : values(owner), pinned(owner.threads.find(true))
{
    if (pinned != nullptr)
        ++pinned->pins;
}

ValuesInHand::Pinned::~Pinned()
{
    // While a frame is still held the slot stays; that frame's destructor then releases it.
    if (pinned != nullptr && --pinned->pins == 0 && pinned->frames == nullptr)
        values.threads.release(pinned);
}
