// `aaxhost validate`: the chosen checks, each in a child process (CheckProcess.h), the entry check
// first, reported as the checks finish.
#pragma once

#include "aaxhost/validate/ValidateOptions.h"

namespace aaxtool
{

// Answers the exit code: 1 when a check failed.
int runValidation(const ValidateOptions& options);

} // namespace aaxtool
