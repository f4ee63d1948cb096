// Every parameter of an initialised instance as the host sees it: ID, names, kind, steps,
// automation, and the current value with its text.
#pragma once

#include "aax_support/acf/AAX_IACFEffectParameters.h"

#include <string>
#include <vector>

namespace aaxtool
{

// The plug-in's master bypass, the one parameter that is not the core's.
constexpr const char* kBypassID = "MasterBypassID";

struct ParameterRow
{
    int index = 0;
    std::string id;
    std::string name;
    std::string shortName; // the name the plug-in gives for 4 characters
    bool twoState = false;
    int32_t steps = 0;
    bool automatable = false;
    double value = 0.0; // normalised; a core parameter's is the core's own value
    std::string text;   // the value's text with its unit
};

std::vector<ParameterRow> readParameters(AAX_IACFEffectParameters_V2& effect);

// False when no core parameter's text follows its value: each shows one and the same text (at
// most its unit) at every one of the 101 steps. A core that builds its processing only when a host
// opens it answers so, and this plug-in never opens its core.
bool coreShowsValueTexts(AAX_IACFEffectParameters_V2& effect, const std::vector<ParameterRow>& rows);

// What the tool says of such a core, in one sentence.
extern const char* const kNoValueTextsNote;

// The plug-in's text for a normalised value; `withUnit` false leaves the unit out.
std::string valueText(AAX_IACFEffectParameters_V2& effect, const std::string& id, double value,
                      bool withUnit = true);

} // namespace aaxtool
