// Values given on the command line (--set ID=VALUE) and how they reach the core.
//
// The processor holds host values back until the core's first display update has been
// resynchronised. Each value is set as a host sets it (SetParameterNormalizedValue) and read back
// from the core; a value that did not arrive is applied through the state blob's parameter-dump
// form where the core keeps its state in that form. What still did not arrive is reported.
#pragma once

#include "aaxhost/session/ParameterTable.h"
#include "host/Instance.h"

#include <string>
#include <vector>

namespace aaxtool
{

struct ParameterSetting
{
    std::string given; // as written on the command line
    std::string id;
    int index = 0; // in the instance's parameter list
    double value = 0.0;
};

// ID is a parameter ID ("0", "MasterBypassID") or a parameter's name without its index prefix
// (case ignored); VALUE a normalised number from 0 to 1 or a text the parameter shows for some value
// (ValueFinder.h), searched over the core's own display through a private instance of the core at
// `corePath` (the plug-in's texts alone when it is empty or cannot be loaded).
// Fails (ToolError) on bad syntax, an unknown ID, a value out of range or a text no value shows.
std::vector<ParameterSetting> parseSettings(const std::vector<std::string>& given,
                                            AAX_IACFEffectParameters_V2& effect,
                                            const std::string& corePath = {});

// A parameter's name without its index prefix, in lower case unless not `lowerCase`:
// "3: Stereo phase" -> "stereo phase".
std::string bareName(const std::string& name, bool lowerCase = true);

// "Depth (1), Rate (0), Shape (2)": the parameters whose name or ID is nearest to `given`, for the
// message that names none of them.
std::string nearestNames(const std::vector<ParameterRow>& rows, const std::string& given);

// The row of a parameter ID ("0", "MasterBypassID") or name without its index prefix (case
// ignored), or null.
const ParameterRow* findParameter(const std::vector<ParameterRow>& rows, const std::string& id);

struct SettingsOutcome
{
    std::vector<ParameterSetting> reached; // the values the core holds now
    std::vector<ParameterSetting> missed;  // the values that did not reach it
    std::string reason;                    // why they did not, when some did not
};

// Applies the settings in order. `coreAnnounces`: the core has announced a display update, so the
// plug-in passes host values on.
SettingsOutcome applySettings(aaxhost::Instance& instance, const std::vector<ParameterSetting>& settings,
                              bool coreAnnounces);

// Selects a core program through the state blob (a blob that holds no programs and names the
// program to select); fails when the core does not have it.
void selectProgram(aaxhost::Instance& instance, int program, int programCount);

} // namespace aaxtool
