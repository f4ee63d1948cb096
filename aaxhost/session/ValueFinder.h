// The value that shows a text a user typed, found the same way for --set and for an automation
// file's keyframes: in the core's own display where the core can be loaded (a private instance,
// opened at the first text that needs it, so that "0.5Hz" between two of the plug-in's 101 scan
// steps is found), else in the plug-in's texts (ValueTextMatch.h).
#pragma once

#include "aaxhost/session/ParameterTable.h"
#include "aaxhost/session/ValueTextMatch.h"

#include <memory>
#include <string>

namespace aaxtool
{

class CoreReader;

class ValueFinder
{
public:
    // `corePath` empty: the plug-in's texts alone.
    ValueFinder(AAX_IACFEffectParameters_V2& effect, std::string corePath);
    ~ValueFinder();
    ValueFinder(const ValueFinder&) = delete;
    ValueFinder& operator=(const ValueFinder&) = delete;

    TextMatch find(const ParameterRow& row, const std::string& text);

private:
    TextSource coreTextOf(const ParameterRow& row);

    AAX_IACFEffectParameters_V2& effect;
    std::string corePath;
    bool coreTried = false;
    std::unique_ptr<CoreReader> core;
};

// `; nearest: "4.37Hz", "4.21Hz"` for a match that found none, else empty.
std::string nearestTexts(const TextMatch& match);

} // namespace aaxtool
