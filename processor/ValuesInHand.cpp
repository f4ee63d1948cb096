#include "ValuesInHand.h"

namespace
{

thread_local ValueInHand* valuesInHand = nullptr;
thread_local int handOvers = 0;

} // namespace

ValueInHand* innermostValueInHand() noexcept
{
    return valuesInHand;
}

HeldValue::HeldValue(const void* owner, int index, float value, ValueInHand::Kind kind) noexcept
    : frame{owner, index, value, kind, false, false, valuesInHand}
{
    valuesInHand = &frame;
}

HeldValue::~HeldValue()
{
    valuesInHand = frame.outer;
    if (valuesInHand == nullptr)
        handOvers = 0;
}

int countHandOver() noexcept
{
    return ++handOvers;
}
