// The validator's checks of the parameters: the plug-in's scan, the display texts, and values changed before
// every block.
#pragma once

#include "aaxhost/validate/checks/Check.h"

namespace aaxtool
{

CheckResult parameterScanCheck(const CheckContext& context);
CheckResult displayTextCheck(const CheckContext& context);
CheckResult automationCheck(const CheckContext& context);

} // namespace aaxtool
