// What `aaxhost validate` is asked to do, as its command line gives it.
#pragma once

#include "aaxhost/session/PluginLocation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace aaxtool
{

struct ValidateOptions
{
    PluginChoice plugin;
    uint32_t seed = 1;
    bool randomise = false; // a seed of its own, which the report states
    double timeout = 120.0; // seconds per check
    std::string check;      // one check, in this process
    std::string answerFile; // where a check run as a child writes its result for the parent
    std::string artifacts;  // where a check run as a child leaves the audio of a failing render
    bool json = false;
    bool list = false;
    std::vector<std::string> only;
    std::vector<std::string> skip;
    bool skipGui = false;
    bool warningsAsErrors = false; // a WARN fails the run as a FAIL does
    int strictness = 5;
    std::vector<int> sampleRates{44100, 48000, 96000};
    std::vector<int> blockSizes{1, 64, 511, 4096};
    int repeat = 1;
    std::string junit;     // a JUnit XML report
    std::string outputDir; // each check's log, and the audio of a failing one
};

} // namespace aaxtool
