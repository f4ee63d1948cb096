// The validator's longer and harsher checks, which the higher strictness levels add: parameter
// changes while rendering, random values with state round trips, a state saved and restored in the
// middle of a render, sample-rate and block-size changes, many instances at once, denormal input.
// Each scales with the context's strictness where it can work harder.
#pragma once

#include "aaxhost/validate/ValidationChecks.h"

namespace aaxtool
{

CheckResult denormalInputCheck(const CheckContext& context);
CheckResult automationCheck(const CheckContext& context);
CheckResult fuzzStateCheck(const CheckContext& context);
CheckResult midRenderStateCheck(const CheckContext& context);
CheckResult rateBlockChangesCheck(const CheckContext& context);
CheckResult instancesCheck(const CheckContext& context);

} // namespace aaxtool
