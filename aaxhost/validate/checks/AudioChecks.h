// The validator's checks of the audio: every configuration renders numbers, the bypass is bit-exact, and
// denormal input comes out flushed.
#pragma once

#include "aaxhost/validate/checks/Check.h"

namespace aaxtool
{

CheckResult renderCheck(const CheckContext& context);
CheckResult bypassCheck(const CheckContext& context);
CheckResult denormalInputCheck(const CheckContext& context);

} // namespace aaxtool
