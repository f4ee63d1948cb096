// The validator's check of the core's editor inside the host's window.
#pragma once

#include "aaxhost/validate/checks/Check.h"

namespace aaxtool
{

CheckResult editorCheck(const CheckContext& context);

} // namespace aaxtool
