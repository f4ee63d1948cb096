// What the host learns about each parameter: the display texts of the shell's 101-step scan,
// names, units, automation and properties.
#include "DemoCoreHost.h"
#include "DemoValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using namespace demo_values;

struct Scan
{
    std::vector<std::string> texts; // one per step
    // A text that came back after a different one would be listed twice, so comparing this list
    // also proves that each state covers one unbroken range.
    std::vector<std::string> runs;  // each text once per run of equal neighbours
};

// The shell's scan: s * 0.01 computed in double, handed over as float, for s = 0 .. 100.
Scan scan(DemoCoreHost& host, int index)
{
    Scan result;
    for (int s = 0; s <= 100; ++s)
    {
        // This overwrites the parameter and leaves it at 1.0; a caller that needs the old value
        // must save and restore it.
        host.set(index, static_cast<float>(s * 0.01));
        result.texts.push_back(host.display(index));
        if (result.runs.empty() || result.runs.back() != result.texts.back())
            result.runs.push_back(result.texts.back());
    }
    return result;
}

struct SteppedCase
{
    int index;
    std::vector<std::string> runs;
    // The first scan step, 0 to 100, that shows the second text. With six states the border is
    // 1/6, so step 16 still shows the first and step 17 the second.
    int firstStepOfSecondRun;
};

void PrintTo(const SteppedCase& c, std::ostream* out)
{
    *out << "parameter " << c.index;
}

class SteppedScan : public testing::TestWithParam<SteppedCase>
{
};

// Checks the stepped parameters from both sides: which texts a scan shows and where the first
// border lies, then whether the value made for each state shows that state.
TEST_P(SteppedScan, ShowsEachStateInOneRun)
{
    const SteppedCase& c = GetParam();
    DemoCoreHost host;
    const float saved = host.get(c.index);
    const Scan result = scan(host, c.index);
    host.set(c.index, saved);
    EXPECT_EQ(result.runs, c.runs);
    EXPECT_NE(result.texts[static_cast<std::size_t>(c.firstStepOfSecondRun - 1)],
              result.texts[static_cast<std::size_t>(c.firstStepOfSecondRun)]);
    // The values that stand for each state show that state.
    const int steps = static_cast<int>(c.runs.size());
    // The number of states comes from the expected texts, so a case with four runs tries k = 0 to
    // 3.
    for (int k = 0; k < steps; ++k)
    {
        host.set(c.index, step(k, steps));
        EXPECT_EQ(host.display(c.index), c.runs[static_cast<std::size_t>(k)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, SteppedScan,
    testing::Values(SteppedCase{tempoSync, {"Off", "On"}, 50}, // a switch: its text changes once, at 0.5
                    SteppedCase{shape, {"Sine", "Triangle", "Square", "Ramp"}, 25},
                    SteppedCase{division, {"1/1", "1/2", "1/4", "1/8", "1/16", "1/32"}, 17}));

struct ContinuousCase
{
    int index;
    const char* first;
    const char* last;
    // One value between the ends whose text is checked exactly, to pin the curve and the number of
    // decimals.
    float probe;
    const char* probeText;
};

void PrintTo(const ContinuousCase& c, std::ostream* out)
{
    *out << "parameter " << c.index;
}

class ContinuousScan : public testing::TestWithParam<ContinuousCase>
{
};

TEST_P(ContinuousScan, ShowsRisingNumbers)
{
    const ContinuousCase& c = GetParam();
    DemoCoreHost host;
    const Scan result = scan(host, c.index);
    EXPECT_EQ(result.texts.front(), c.first);
    EXPECT_EQ(result.texts.back(), c.last);
    // 101 steps give at most 101 runs, so no more than 11 steps may repeat the text before them.
    EXPECT_GE(result.runs.size(), 90u); // the shell makes it a continuous control
    // Lower than any value a parameter shows, so the first text passes even when it is negative,
    // such as -24.0.
    double previous = -1e9;
    for (const std::string& text : result.texts)
    {
        ASSERT_LE(text.size(), 16u);
        char* end = nullptr;
        // strtod leaves end at the first character it cannot use, so a unit or other trailing text
        // fails the next check, while a leading plus sign as in +12.0 is accepted.
        const double number = std::strtod(text.c_str(), &end);
        ASSERT_EQ(*end, '\0') << "not a plain number: " << text;
        // Equal neighbours are allowed because rounding for display can give two steps the same
        // text.
        ASSERT_GE(number, previous) << text;
        previous = number;
    }
    host.set(c.index, c.probe);
    EXPECT_EQ(host.display(c.index), c.probeText);
}

// The output runs over 36 dB, so 0.5 stands for -24 + 18 = -6 dB.
INSTANTIATE_TEST_SUITE_P(Parameters, ContinuousScan,
                         testing::Values(ContinuousCase{rate, "0.050", "20.00", rateHz(2.5), "2.50"},
                                         ContinuousCase{depth, "0", "100", 0.5f, "50"},
                                         ContinuousCase{stereoPhase, "0", "180", 0.5f, "90"},
                                         ContinuousCase{mix, "0", "100", 0.25f, "25"},
                                         ContinuousCase{output, "-24.0", "+12.0", 0.5f, "-6.0"}));

// Acts out what a host does around a scan: save, scan, restore. The value must come back bit for
// bit, not merely with the same text.
TEST(ParameterTexts, ScanLeavesTheValueAsItWas)
{
    DemoCoreHost host;
    host.set(rate, 0.3721f);
    const float saved = host.get(rate);
    scan(host, rate);
    host.set(rate, saved);
    EXPECT_EQ(host.get(rate), 0.3721f);
    // The rate is not linear in its value: 0.05 * 400^0.3721 is about 0.465, while a straight line
    // from 0.05 to 20 would give about 7.5.
    EXPECT_EQ(host.display(rate), "0.465");
}

TEST(ParameterTexts, NamesUnitsAndAutomation)
{
    DemoCoreHost host;
    ASSERT_EQ(host.effect().numParams, count);
    // Both lists are in index order, so a parameter that is moved or inserted needs its entry
    // moved here as well.
    const std::vector<std::string> names{"Rate", "Depth",    "Shape", "Stereo phase",
                                         "Sync", "Division", "Mix",   "Output"};
    const std::vector<std::string> labels{"Hz", "%", "", "deg", "", "", "%", "dB"};
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(host.name(i), names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(host.label(i), labels[static_cast<std::size_t>(i)]);
        EXPECT_EQ(host.dispatch(effCanBeAutomated, i), 1);
    }
    // The nearest index on each side of the valid range. Such a request must be answered with 0 or
    // leave the caller's buffer alone.
    for (int outside : {-1, static_cast<int>(count)})
    {
        EXPECT_EQ(host.dispatch(effCanBeAutomated, outside), 0);
        char text[64] = "untouched";
        host.dispatch(effGetParamName, outside, 0, text);
        EXPECT_STREQ(text, "untouched");
        VstParameterProperties properties{};
        EXPECT_EQ(host.dispatch(effGetParameterProperties, outside, 0, &properties), 0);
    }
}

TEST(ParameterTexts, PropertiesTellSwitchesStepsAndContinuousControls)
{
    DemoCoreHost host;
    // The structure starts zeroed, so every flag and text checked below was written by the call.
    auto properties = [&host](int index)
    {
        VstParameterProperties result{};
        EXPECT_EQ(host.dispatch(effGetParameterProperties, index, 0, &result), 1);
        return result;
    };
    EXPECT_NE(properties(tempoSync).flags & kVstParameterIsSwitch, 0);
    // The maximum is the number of states less one, since they count from 0: four shapes give 3,
    // six divisions give 5.
    for (auto [index, maximum] : {std::pair{shape, 3}, std::pair{division, 5}})
    {
        const auto stepped = properties(index);
        EXPECT_NE(stepped.flags & kVstParameterUsesIntegerMinMax, 0);
        EXPECT_EQ(stepped.minInteger, 0);
        EXPECT_EQ(stepped.maxInteger, maximum);
        EXPECT_EQ(stepped.flags & kVstParameterIsSwitch, 0);
    }
    for (int index : {rate, depth, stereoPhase, mix, output})
    {
        const auto continuous = properties(index);
        EXPECT_NE(continuous.flags & kVstParameterUsesFloatStep, 0);
        // A continuous control must carry neither of the other kinds' flags, since the kinds
        // exclude each other.
        EXPECT_EQ(continuous.flags & (kVstParameterIsSwitch | kVstParameterUsesIntegerMinMax), 0);
        EXPECT_EQ(continuous.displayIndex, index);
    }
    EXPECT_STREQ(properties(stereoPhase).label, "Stereo phase");
    EXPECT_STREQ(properties(output).categoryLabel, "Output");
}

TEST(ParameterTexts, ValuesOutsideTheRangeAreClampedAndNaNIgnored)
{
    DemoCoreHost host;
    host.set(depth, 1.5f);
    EXPECT_EQ(host.get(depth), 1.0f);
    host.set(depth, -0.5f);
    EXPECT_EQ(host.get(depth), 0.0f);
    // A value away from both ends, so that NaN turned into 0 or 1 by the clamping would be
    // noticed.
    host.set(depth, 0.25f);
    host.set(depth, std::nanf(""));
    EXPECT_EQ(host.get(depth), 0.25f);
    // Reading outside the range answers 0 on both sides, below the first index and at count.
    EXPECT_EQ(host.get(-1), 0.0f);
    EXPECT_EQ(host.get(count), 0.0f);
}

} // namespace
