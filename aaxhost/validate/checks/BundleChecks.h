// The validator's check of what the bundle ships beside the module: its page table.
#pragma once

#include "aaxhost/validate/checks/Check.h"

namespace aaxtool
{

CheckResult pageTableCheck(const CheckContext& context);

} // namespace aaxtool
