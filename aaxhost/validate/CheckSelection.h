// Which of the validator's checks a run chooses: those of its strictness level and below, less the
// GUI checks when asked, narrowed by --only and --skip.
#pragma once

#include "aaxhost/validate/CheckTable.h"

#include <string>
#include <vector>

namespace aaxtool
{

struct CheckSelection
{
    int strictness = kDefaultStrictness;
    std::vector<std::string> only; // empty: every check of the level
    std::vector<std::string> skip;
    bool skipGui = false;
};

// The chosen checks in the order they run. A check named by --only runs whatever its level; one
// named by --skip never does.
std::vector<CheckInfo> selectedChecks(const CheckSelection& selection);

// Empty for a check's name, else "unknown check 'x' (the checks are entry, counts, …)".
std::string unknownCheckMessage(const std::string& name);

// The checks as `validate --list` prints them: name, level, GUI and title.
std::string checkListText();

} // namespace aaxtool
