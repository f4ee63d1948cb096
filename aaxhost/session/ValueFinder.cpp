#include "aaxhost/session/ValueFinder.h"

#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/core/CoreReader.h"

#include <cstdlib>

namespace aaxtool
{

ValueFinder::ValueFinder(AAX_IACFEffectParameters_V2& effect, std::string corePath)
    : effect(effect), corePath(std::move(corePath)), coreTried(this->corePath.empty())
{
}

ValueFinder::~ValueFinder() = default;

TextMatch ValueFinder::find(const ParameterRow& row, const std::string& text)
{
    return matchValueText(effect, row.id, text, coreTextOf(row));
}

TextSource ValueFinder::coreTextOf(const ParameterRow& row)
{
    // A two-state parameter reaches the core as 0 or 1 through the plug-in's own taper, whatever
    // the value: its texts are the plug-in's.
    if (row.id == kBypassID || row.twoState)
        return {};
    if (!coreTried)
    {
        coreTried = true;
        try
        {
            core = std::make_unique<CoreReader>(corePath);
        }
        catch (const ToolError&)
        {
            // The plug-in's texts alone, then.
        }
    }
    if (!core)
        return {};
    const int index = std::atoi(row.id.c_str());
    CoreReader& reader = *core;
    return [&reader, index](double value)
    {
        reader.setParameter(index, static_cast<float>(value));
        ShownText shown;
        // The core's bytes need not be UTF-8; the nearest candidates of an error show them.
        shown.bare = utf8Text(reader.parameterDisplay(index));
        shown.withUnit = shown.bare + utf8Text(reader.parameterLabel(index));
        return shown;
    };
}

std::string nearestTexts(const TextMatch& match)
{
    std::string nearest;
    for (const auto& candidate : match.nearest)
        nearest += (nearest.empty() ? "; nearest: \"" : ", \"") + candidate + "\"";
    return nearest;
}

} // namespace aaxtool
