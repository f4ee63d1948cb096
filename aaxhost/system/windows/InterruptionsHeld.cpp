/*
 * Holds nothing on Windows: construction and destruction have no effect.
 */
#include "aaxhost/system/InterruptionsHeld.h"

namespace aaxtool
{

struct InterruptionsHeld::Mask
{
};

InterruptionsHeld::InterruptionsHeld() = default;
InterruptionsHeld::~InterruptionsHeld() = default;

} // namespace aaxtool
