// The validator's checks of the core's contract (docs/core-contract.md): rules a core can break
// without crashing, which leave it silent, frozen or unsaved inside the plug-in. Each check that
// warns or fails names the section of the contract the core breaks.
#pragma once

#include "aaxhost/validate/checks/Check.h"

namespace aaxtool
{

CheckResult displayUpdateCheck(const CheckContext& context);
CheckResult displayTextsCheck(const CheckContext& context);
CheckResult processingCheck(const CheckContext& context);
CheckResult soundCheck(const CheckContext& context);
CheckResult stateRoundTripCheck(const CheckContext& context);
CheckResult editorSizeCheck(const CheckContext& context);

} // namespace aaxtool
