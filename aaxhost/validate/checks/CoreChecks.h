// The validator's checks of the core's record, read directly and as the plug-in binds it.
#pragma once

#include "aaxhost/validate/checks/Check.h"

namespace aaxtool
{

CheckResult entryCheck(const CheckContext& context);
CheckResult countsCheck(const CheckContext& context);

} // namespace aaxtool
