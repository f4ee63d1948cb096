/*
 * Turns normalized host values into plain units and back, and writes the texts and property
 * records that describe them. One table holds each parameter's name, unit, step count, step names
 * and category, and both the display text and the property record are built from it. No function
 * keeps state, so call order does not matter. The numeric and stepped conversions clamp their
 * input to 0..1 first, while the inverse ones trust the caller's range.
 */
#include "ParameterModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace demo
{
namespace
{

// Must stay above zero: the logarithmic mapping divides by it and takes logarithms of ratios to
// it.
constexpr double kRateMin = 0.05;
constexpr double kRateMax = 20.0;
constexpr double kOutputMin = -24.0;
constexpr double kOutputMax = 12.0;

const char* const kShapeNames[kShapeCount] = {"Sine", "Triangle", "Square", "Ramp"};
const char* const kSyncNames[2] = {"Off", "On"};
const char* const kDivisionNames[kDivisionCount] = {"1/1", "1/2", "1/4", "1/8", "1/16", "1/32"};

// Entry 0 is empty because categories count from 1; the table's category number indexes this array
// directly.
const char* const kCategoryNames[4] = {"", "Modulation", "Tempo", "Output"};

// Rows must stay in ParameterIndex order, because lookups use the enum value as the row number. A
// row with 0 steps has no names, so code checks the step count before touching stepNames.
const ParameterInfo kParameters[kParameterCount] = {
    {"Rate", "Hz", 0, nullptr, 1},
    {"Depth", "%", 0, nullptr, 1},
    {"Shape", "", kShapeCount, kShapeNames, 1},
    {"Stereo phase", "deg", 0, nullptr, 1},
    {"Sync", "", 2, kSyncNames, 2},
    {"Division", "", kDivisionCount, kDivisionNames, 2},
    {"Mix", "%", 0, nullptr, 3},
    {"Output", "dB", 0, nullptr, 3},
};

double clamp01(float value)
{
    return std::clamp(static_cast<double>(value), 0.0, 1.0);
}

} // namespace

bool isParameter(int index)
{
    return index >= 0 && index < kParameterCount;
}

const ParameterInfo& parameterInfo(int index)
{
    // Nothing is checked here: the index must already satisfy isParameter.
    return kParameters[index];
}

int stepOf(float value, int steps)
{
    // Cuts 0..1 into equal bands, one per step. With 4 steps, 0.5 gives 2; 1.0 gives 4, which the
    // next line pulls back to the last step, 3.
    const int step = static_cast<int>(clamp01(value) * steps);
    return std::min(step, steps - 1);
}

float valueOfStep(int step, int steps)
{
    // Spreads the steps from 0 to 1 inclusive, and stepOf reads each one back. Step 2 of 6 becomes
    // 0.4, and 0.4 * 6 = 2.4 selects step 2 again.
    return steps > 1 ? static_cast<float>(step) / static_cast<float>(steps - 1) : 0.0f;
}

double rateHz(float value)
{
    // Equal moves multiply the rate equally. The whole range is a factor of 400, so 0.5 gives 0.05
    // * 20 = 1 Hz.
    return kRateMin * std::pow(kRateMax / kRateMin, clamp01(value));
}

float rateValue(double hz)
{
    // The result is not clamped, so hz must be positive and within the range to give 0..1.
    return static_cast<float>(std::log(hz / kRateMin) / std::log(kRateMax / kRateMin));
}

double depthAmount(float value)
{
    return clamp01(value);
}

Shape shapeOf(float value)
{
    return static_cast<Shape>(stepOf(value, kShapeCount));
}

double stereoPhaseDegrees(float value)
{
    return 180.0 * clamp01(value);
}

bool syncOn(float value)
{
    // The same split as stepOf with two steps, which picks the displayed text, so "On" appears
    // exactly when sync takes effect.
    return value >= 0.5f;
}

int divisionOf(float value)
{
    return stepOf(value, kDivisionCount);
}

double beatsPerCycle(int division)
{
    // A whole note is 4 quarters and each division halves it: 0 gives 4, 2 gives 1, 5 gives 0.125.
    return 4.0 / static_cast<double>(1 << division);
}

double mixAmount(float value)
{
    return clamp01(value);
}

double outputDb(float value)
{
    return kOutputMin + (kOutputMax - kOutputMin) * clamp01(value);
}

float outputValue(double db)
{
    // Linear in decibels, so 0 dB sits at 24 / 36, about 0.667.
    return static_cast<float>((db - kOutputMin) / (kOutputMax - kOutputMin));
}

double decibelsToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}

const char* stepName(int index, int step)
{
    const ParameterInfo& info = kParameters[index];
    // Continuous parameters have a null name list, so they must leave here before the lookup.
    if (info.steps == 0 || step < 0 || step >= info.steps)
        return "";
    return info.stepNames[step];
}

void formatDisplay(int index, float value, char* text, std::size_t size)
{
    // On a bad index the caller's buffer stays as it was, not even terminated.
    if (!isParameter(index) || size == 0)
        return;
    const ParameterInfo& info = kParameters[index];
    if (info.steps > 0)
    {
        copyText(text, info.stepNames[stepOf(value, info.steps)], size);
        return;
    }
    char buffer[32];
    switch (index)
    {
    case kRate:
    {
        // Slow rates need a third decimal to tell neighbouring values apart.
        const double hz = rateHz(value);
        std::snprintf(buffer, sizeof(buffer), hz < 1.0 ? "%.3f" : "%.2f", hz);
        break;
    }
    case kOutput:
    {
        double db = outputDb(value);
        // Anything that would round to zero becomes plain zero. This also keeps 0.04 from showing
        // as "+0.0", since only values above zero get the plus sign.
        if (std::fabs(db) < 0.05)
            db = 0.0; // no "-0.0"
        std::snprintf(buffer, sizeof(buffer), db > 0.0 ? "+%.1f" : "%.1f", db);
        break;
    }
    case kStereoPhase:
        std::snprintf(buffer, sizeof(buffer), "%.0f", stereoPhaseDegrees(value));
        break;
    default: // the percentages
        std::snprintf(buffer, sizeof(buffer), "%.0f", 100.0 * clamp01(value));
        break;
    }
    copyText(text, buffer, size);
}

void fillProperties(int index, VstParameterProperties& properties)
{
    // Clears the record first: the flags are added bit by bit below, and fields that don't apply
    // to this kind of parameter must read as zero.
    properties = VstParameterProperties{};
    const ParameterInfo& info = kParameters[index];
    copyText(properties.label, info.name, sizeof(properties.label));
    copyText(properties.shortLabel, info.name, sizeof(properties.shortLabel));
    properties.flags = kVstParameterSupportsDisplayIndex | kVstParameterSupportsDisplayCategory;
    properties.displayIndex = static_cast<VstInt16>(index);
    properties.category = static_cast<VstInt16>(info.category);
    properties.numParametersInCategory = static_cast<VstInt16>(
        std::count_if(std::begin(kParameters), std::end(kParameters),
                      [&info](const ParameterInfo& other) { return other.category == info.category; }));
    copyText(properties.categoryLabel, kCategoryNames[info.category], sizeof(properties.categoryLabel));
    // Must be tested before the general stepped case, which a two-state parameter would also
    // match.
    if (info.steps == 2)
    {
        properties.flags |= kVstParameterIsSwitch;
    }
    else if (info.steps > 0)
    {
        properties.flags |= kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
        properties.minInteger = 0;
        // The integer range counts from zero, so the four shapes report 0..3.
        properties.maxInteger = info.steps - 1;
        properties.stepInteger = 1;
        properties.largeStepInteger = 1;
    }
    else
    {
        properties.flags |= kVstParameterUsesFloatStep | kVstParameterCanRamp;
        properties.stepFloat = 0.01f;
        properties.smallStepFloat = 0.001f;
        properties.largeStepFloat = 0.1f;
    }
}

void copyText(char* destination, const char* source, std::size_t size)
{
    if (destination == nullptr || size == 0)
        return;
    // Leaves one byte for the terminator: a size of 8 takes at most 7 characters. Bytes after the
    // terminator are not touched.
    const std::size_t length = std::min(std::strlen(source), size - 1);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
}

} // namespace demo
