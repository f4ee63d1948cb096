#include "ValuesInHand.h"

ValueInHand* ValuesInHand::innermost() noexcept
{
    Carry* carry = threads.find(false);
    return carry != nullptr ? carry->frames : nullptr;
}

int ValuesInHand::countHandOver() noexcept
{
    Carry* carry = threads.find(false);
    return carry != nullptr ? ++carry->handOvers : 0;
}

bool ValuesInHand::closesCycle(int index, float value) noexcept
{
    for (ValueInHand* held = innermost(); held != nullptr; held = held->outer)
        if (held->kind == ValueInHand::Kind::handed && held->index == index)
        {
            if (!(value == held->value))
                held->reconcile = true;
            return true;
        }
    return false;
}

ValuesInHand::Held::Held(ValuesInHand& owner, int index, float value, ValueInHand::Kind kind) noexcept
    : values(owner), carry(owner.threads.find(true)), frame{index, value, kind, false, false, nullptr}
{
    if (carry == nullptr)
        return;
    frame.outer = carry->frames;
    carry->frames = &frame;
}

ValuesInHand::Held::~Held()
{
    if (carry == nullptr)
        return;
    carry->frames = frame.outer;
    if (carry->frames == nullptr)
    {
        carry->handOvers = 0;
        values.threads.release(carry);
    }
}
