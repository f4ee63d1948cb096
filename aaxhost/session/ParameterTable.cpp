/*
 * Reads an instance's parameters into rows through the plug-in's effect interface and judges
 * whether the core's display texts follow its values. readParameters gets each parameter's ID from
 * its index, and every further question goes by that ID. valueText serves both the rows and the
 * judgement, which asks for texts at values across the range without setting the parameter.
 */
#include "aaxhost/session/ParameterTable.h"

#include "aaxhost/base/TextEncoding.h"
#include "host/HostString.h"

namespace aaxtool
{
namespace
{

// Room for a value text (at most 16 characters) and any unit.
constexpr int32_t kTextRoom = 64;
// A limit that leaves no room for a unit, which the plug-in then omits; the value text itself
// is never shortened.
constexpr int32_t kNoUnitRoom = 1;
constexpr int32_t kShortNameLength = 4;
constexpr int32_t kContinuousType = 1;
// Steps 0 to 100 stand for the values 0.00 to 1.00 with both ends included, hence 101.
constexpr int kTextSteps = 101;

} // namespace

std::string valueText(AAX_IACFEffectParameters_V2& effect, const std::string& id, double value, bool withUnit)
{
    aaxhost::HostString text;
    effect.GetParameterStringFromValue(id.c_str(), value, &text, withUnit ? kTextRoom : kNoUnitRoom);
    return utf8Text(text.str());
}

std::vector<ParameterRow> readParameters(AAX_IACFEffectParameters_V2& effect)
{
    int32_t count = 0;
    effect.GetNumberOfParameters(&count);
    std::vector<ParameterRow> rows;
    for (int32_t i = 0; i < count; ++i)
    {
        ParameterRow row;
        row.index = i;
        aaxhost::HostString id, name, shortName;
        effect.GetParameterIDFromIndex(i, &id);
        row.id = id.str();
        effect.GetParameterName(row.id.c_str(), &name);
        row.name = utf8Text(name.str());
        effect.GetParameterNameOfLength(row.id.c_str(), &shortName, kShortNameLength);
        row.shortName = utf8Text(shortName.str());
        int32_t type = 0;
        effect.GetParameterType(row.id.c_str(), &type);
        // Any type but the continuous one counts as two-state.
        row.twoState = type != kContinuousType;
        effect.GetParameterNumberOfSteps(row.id.c_str(), &row.steps);
        effect.GetParameterIsAutomatable(row.id.c_str(), &row.automatable);
        effect.GetParameterNormalizedValue(row.id.c_str(), &row.value);
        // Needs the value read just above: the text belongs to the current value, not to a
        // default.
        row.text = valueText(effect, row.id, row.value);
        rows.push_back(std::move(row));
    }
    return rows;
}

const char* const kNoValueTextsNote =
    "the core produced no display texts: every parameter shows the same text at every value (a core "
    "that builds its processing only when a host opens it answers so, and this plug-in never opens its "
    "core), so its values and texts say nothing";

// Compares each core parameter's text at 0 with its texts at 0.01, 0.02 and so on to 1.00, and
// stops at the first that differs. A core with working texts is thus settled early, while one
// without costs 101 calls per parameter.
bool coreShowsValueTexts(AAX_IACFEffectParameters_V2& effect, const std::vector<ParameterRow>& rows)
{
    bool anyCoreParameter = false;
    for (const auto& row : rows)
    {
        // The bypass is the plug-in's own, so a change in its text would prove nothing about the
        // core.
        if (row.id == kBypassID)
            continue;
        anyCoreParameter = true;
        const std::string first = valueText(effect, row.id, 0.0);
        for (int step = 1; step < kTextSteps; ++step)
            if (valueText(effect, row.id, step / 100.0) != first)
                return true;
    }
    // With no core parameter there is nothing to doubt, so an empty list or the bypass alone gives
    // true.
    return !anyCoreParameter;
}

} // namespace aaxtool
