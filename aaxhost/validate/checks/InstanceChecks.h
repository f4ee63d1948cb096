// The validator's checks of instances: created and released many times, rebuilt at other sample rates with
// other block lengths, and many rendering together.
#pragma once

#include "aaxhost/validate/checks/Check.h"

namespace aaxtool
{

CheckResult lifecycleCheck(const CheckContext& context);
CheckResult rateBlockChangesCheck(const CheckContext& context);
CheckResult instancesCheck(const CheckContext& context);

} // namespace aaxtool
