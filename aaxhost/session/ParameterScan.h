// What a parameter can show: the plug-in's texts at the 101 values 0.00, 0.01 … 1.00, and the
// range as the core describes it (effGetParameterProperties), where it answers.
#pragma once

#include "aaxhost/session/ParameterTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aaxtool
{

class CoreReader;

constexpr int kScanSteps = 100; // 101 values, 0.00 to 1.00

// The plug-in's texts of its 101 steps (the texts the core showed for 0.00, 0.01 … 1.00), with their
// unit.
std::vector<std::string> scanTexts(AAX_IACFEffectParameters_V2& effect, const std::string& id);
// The distinct texts in the order the values first show them.
std::vector<std::string> distinctTexts(const std::vector<std::string>& texts);

// The core's own description of a parameter, as far as its flags say the fields hold something.
struct CoreParameterProperties
{
    std::string label;
    std::string shortLabel;
    std::string category; // empty when the core gives none
    bool isSwitch = false;
    bool canRamp = false;
    std::optional<int32_t> minInteger, maxInteger;                  // kVstParameterUsesIntegerMinMax
    std::optional<int32_t> stepInteger, largeStepInteger;           // kVstParameterUsesIntStep
    std::optional<float> stepFloat, smallStepFloat, largeStepFloat; // kVstParameterUsesFloatStep
};

// The core's answer for its parameter `index`; nothing when it answers 0 (it describes none).
std::optional<CoreParameterProperties> coreParameterProperties(CoreReader& core, int index);

struct ParameterRange
{
    std::string first, last; // the texts at 0.00 and 1.00
    std::optional<CoreParameterProperties> core;
    std::vector<std::string> texts; // every distinct text of the scan
};

// "0 … 3 (Sine … Ramp)" from the core's integer range, else "first … last" of the texts, with
// "(switch)" when the core calls the parameter a switch.
std::string rangeText(const ParameterRange& range);

} // namespace aaxtool
