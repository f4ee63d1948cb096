// The validator's checks of saved state: a round trip renders bit-identically, random values come back, and a
// state saved and restored in the middle of a render keeps every value.
#pragma once

#include "aaxhost/validate/checks/Check.h"

namespace aaxtool
{

CheckResult stateCheck(const CheckContext& context);
CheckResult fuzzStateCheck(const CheckContext& context);
CheckResult midRenderStateCheck(const CheckContext& context);

} // namespace aaxtool
