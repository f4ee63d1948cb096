// The validator's table of checks: every check, in the order they run, with its name, title, the
// lowest strictness level that runs it and whether it needs an X display.
#pragma once

#include "aaxhost/validate/checks/Check.h"

#include <string>
#include <vector>

namespace aaxtool
{

// In the order they run.
const std::vector<CheckInfo>& validationChecks();
// The check of that name; fails (ToolError) on an unknown one.
CheckInfo checkInfo(const std::string& name);

// Runs the named check in this process; fails (ToolError) on an unknown name. Any other error a
// check meets becomes its failure.
CheckResult runCheck(const std::string& name, const CheckContext& context);

} // namespace aaxtool
