// The validator's files: the JUnit report (--junit), and each check's log with the audio of a
// failing check in --output-dir, written aside and committed together.
#pragma once

#include "aaxhost/validate/ValidateOptions.h"
#include "aaxhost/validate/ValidationReport.h"

namespace aaxtool
{

void writeOutputs(const RunReport& run, const ValidateOptions& options);

} // namespace aaxtool
