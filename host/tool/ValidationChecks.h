// The checks of `aaxhost validate`, each run on its own (the command runs every one in a child
// process, so that a core that crashes or hangs fails that check alone).
#pragma once

#include "PluginLocation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace aaxtool
{

enum class CheckStatus
{
    Pass,
    Warn, // passed, with something a plug-in developer should know
    Fail,
    Skip,
};

const char* checkStatusName(CheckStatus status);

struct CheckResult
{
    CheckStatus status = CheckStatus::Pass;
    std::string detail;
};

struct CheckContext
{
    PluginChoice plugin;
    uint32_t seed = 1;
};

struct CheckInfo
{
    const char* name;
    const char* title;
};

// In the order they run.
const std::vector<CheckInfo>& validationChecks();

// Runs the named check in this process; fails (ToolError) on an unknown name. Any other error a
// check meets becomes its failure.
CheckResult runCheck(const std::string& name, const CheckContext& context);

} // namespace aaxtool
