// The validator's checks of the core's contract (docs/core-contract.md): rules a core can break
// without crashing, which leave it silent, frozen or unsaved inside the plug-in. Each check that
// warns or fails names the section of the contract the core breaks.
#pragma once

#include "aaxhost/validate/ValidationChecks.h"

#include <vector>

namespace aaxtool
{

struct ContractCheck
{
    CheckInfo info;
    CheckResult (*run)(const CheckContext& context);
};

// In the order they run, after the other checks.
const std::vector<ContractCheck>& contractChecks();

} // namespace aaxtool
