// A check of `aaxhost validate`: what it is told, and what it answers. Every check is a function
// of the same form, listed once in the validator's table (CheckTable.h); the command runs each one
// in a child process, so that a core that crashes or hangs fails that check alone.
#pragma once

#include "aaxhost/session/PluginLocation.h"

#include <nlohmann/json.hpp>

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
    // What a check learnt besides its verdict (the entry check: the core's identity); null else.
    nlohmann::json facts;
};

constexpr int kDefaultStrictness = 5;
constexpr int kMaxStrictness = 10;

struct CheckContext
{
    PluginChoice plugin;
    uint32_t seed = 1;
    int strictness = kDefaultStrictness; // 1..10: how hard the checks that scale with it work
    std::vector<int> sampleRates{44100, 48000, 96000};
    std::vector<int> blockSizes{1, 64, 511, 4096};
    std::string artifacts; // where a failing check leaves its rendered audio; empty: nowhere
};

struct CheckInfo
{
    const char* name;
    const char* title;
    int level;     // the lowest strictness level that runs it
    bool needsGui; // needs an X display (left out by --skip-gui-tests)
};

using CheckFunction = CheckResult (*)(const CheckContext& context);

} // namespace aaxtool
