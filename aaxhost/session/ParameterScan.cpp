#include "aaxhost/session/ParameterScan.h"

#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/core/CoreReader.h"
#include "core_host/VstOpcodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace aaxtool
{
namespace
{

// A text field of the core's record, which the core need not have ended.
std::string fieldText(const char* field, std::size_t size)
{
    return utf8Text(std::string(field, strnlen(field, size)));
}

} // namespace

std::vector<std::string> scanTexts(AAX_IACFEffectParameters_V2& effect, const std::string& id)
{
    // The plug-in shows a value by the text of step ⌊value × 100⌋ in single precision, where 0.53 × 100
    // falls just below 53: a float above each step's value reads that step's own text.
    std::vector<std::string> texts;
    for (int step = 0; step <= kScanSteps; ++step)
    {
        const float value = static_cast<float>(step / static_cast<double>(kScanSteps));
        texts.push_back(valueText(effect, id, step == 0 ? 0.0 : std::nextafter(value, 2.0f)));
    }
    return texts;
}

std::vector<std::string> distinctTexts(const std::vector<std::string>& texts)
{
    std::vector<std::string> distinct;
    std::set<std::string> seen;
    for (const auto& text : texts)
        if (seen.insert(text).second)
            distinct.push_back(text);
    return distinct;
}

std::optional<CoreParameterProperties> coreParameterProperties(CoreReader& core, int index)
{
    // Room past the record, for a core that writes beyond the 152 bytes it was given.
    struct
    {
        VstParameterProperties record;
        char slack[256];
    } answer{};
    if (core.parameterProperties(index, &answer.record) == 0)
        return std::nullopt;
    const VstParameterProperties& record = answer.record;
    CoreParameterProperties properties;
    properties.label = fieldText(record.label, sizeof(record.label));
    properties.shortLabel = fieldText(record.shortLabel, sizeof(record.shortLabel));
    if ((record.flags & kVstParameterSupportsDisplayCategory) != 0)
        properties.category = fieldText(record.categoryLabel, sizeof(record.categoryLabel));
    properties.isSwitch = (record.flags & kVstParameterIsSwitch) != 0;
    properties.canRamp = (record.flags & kVstParameterCanRamp) != 0;
    if ((record.flags & kVstParameterUsesIntegerMinMax) != 0)
    {
        properties.minInteger = record.minInteger;
        properties.maxInteger = record.maxInteger;
    }
    if ((record.flags & kVstParameterUsesIntStep) != 0)
    {
        properties.stepInteger = record.stepInteger;
        properties.largeStepInteger = record.largeStepInteger;
    }
    if ((record.flags & kVstParameterUsesFloatStep) != 0)
    {
        properties.stepFloat = record.stepFloat;
        properties.smallStepFloat = record.smallStepFloat;
        properties.largeStepFloat = record.largeStepFloat;
    }
    return properties;
}

std::string rangeText(const ParameterRange& range)
{
    const std::string texts = range.first + " … " + range.last;
    if (range.core && range.core->minInteger)
        return std::to_string(*range.core->minInteger) + " … " + std::to_string(*range.core->maxInteger) +
               " (" + texts + ")";
    if (range.core && range.core->isSwitch)
        return texts + " (switch)";
    return texts;
}

} // namespace aaxtool
