// Parameter jumps do not click, silence comes out as exact zeros, and smoothed values land on
// their targets exactly instead of creeping towards them.
#include "DemoCoreHost.h"
#include "Settings.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using namespace demo_values;

constexpr double kFs = DemoCoreHost::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

struct JumpCase
{
    const char* what;
    Settings before;
    int parameter;
    float to;
    bool transportPlaying;
};

Settings with(void (*change)(Settings&))
{
    Settings settings;
    settings.rateHz = 0.5;
    change(settings);
    return settings;
}

void PrintTo(const JumpCase& c, std::ostream* out)
{
    *out << c.what;
}

class ParameterJump : public testing::TestWithParam<JumpCase>
{
};

// The change lands on a peak of the carrier and, at 0.5 Hz, half a cycle into the modulation,
// where the level is at its lowest: an unsmoothed change would step by a large part of the signal.
TEST_P(ParameterJump, DoesNotClick)
{
    const JumpCase& c = GetParam();
    DemoCoreHost host;
    if (c.transportPlaying)
    {
        host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying | kVstPpqPosValid;
        host.timeInfo.ppqPos = 1.0; // a whole number of quarters: the locked level starts at its top
    }
    c.before.apply(host);

    constexpr float kAmplitude = 0.25f;
    constexpr int kBefore = 48027; // 440 whole carrier periods and a quarter: a peak
    constexpr int kAfter = 9600;
    const auto input = signals::sine(440.0, kFs, kBefore + kAfter, kAmplitude);
    const std::vector<float> first(input.begin(), input.begin() + kBefore);
    const std::vector<float> second(input.begin() + kBefore, input.end());
    std::vector<float> left, right, left2, right2;
    host.render(first, first, left, right);
    const float valueBefore = host.get(c.parameter);
    host.set(c.parameter, c.to);
    host.render(second, second, left2, right2);
    left.insert(left.end(), left2.begin(), left2.end());
    right.insert(right.end(), right2.begin(), right2.end());

    // The steepest a steady sine at the loudest output level of the two settings can move, and
    // a small allowance for the glides themselves.
    const double loudestDb =
        c.parameter == output ? std::max(-24.0 + 36.0 * valueBefore, -24.0 + 36.0 * c.to) : c.before.outputDb;
    const double loudest = std::pow(10.0, loudestDb / 20.0);
    const double bound = kAmplitude * loudest * kTwoPi * 440.0 / kFs * 1.05 + 0.006;
    EXPECT_LE(signals::largestStep(left), bound);
    EXPECT_LE(signals::largestStep(right), bound);
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, ParameterJump,
    testing::Values(JumpCase{"output_up",
                             with(
                                 [](Settings& s)
                                 {
                                     s.depthPercent = 0.0;
                                     s.outputDb = -24.0;
                                 }),
                             output, 1.0f, false},
                    JumpCase{"output_down",
                             with(
                                 [](Settings& s)
                                 {
                                     s.depthPercent = 0.0;
                                     s.outputDb = 12.0;
                                 }),
                             output, 0.0f, false},
                    JumpCase{"depth", with([](Settings& s) { s.depthPercent = 0.0; }), depth, 1.0f, false},
                    JumpCase{"mix", with([](Settings& s) { s.mixPercent = 0.0; }), mix, 1.0f, false},
                    JumpCase{"stereo_phase", with([](Settings&) {}), stereoPhase, 1.0f, false},
                    JumpCase{"shape_to_ramp", with([](Settings&) {}), shape, shapeValue(ramp), false},
                    JumpCase{"rate", with([](Settings&) {}), rate, 1.0f, false},
                    JumpCase{"sync_on_while_playing", with([](Settings&) {}), tempoSync, 1.0f, true},
                    JumpCase{"division_while_playing",
                             with(
                                 [](Settings& s)
                                 {
                                     s.sync = true;
                                     s.division = 0;
                                 }),
                             division, divisionValue(4), true}),
    [](const testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.what); });

TEST(Silence, AfterALoudBlockIsExactlyZero)
{
    DemoCoreHost host;
    Settings settings;
    settings.rateHz = 11.0;
    settings.depthPercent = 70.0;
    settings.stereoDegrees = 90.0;
    settings.mixPercent = 50.0;
    settings.outputDb = 12.0;
    settings.apply(host);

    const auto loud = signals::sine(440.0, kFs, 4800, 30.0f);
    std::vector<float> left, right;
    host.render(loud, loud, left, right);
    host.set(depth, 0.2f); // still gliding when the silence starts
    const std::vector<float> silence(48000, 0.0f);
    host.render(silence, silence, left, right);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float x) { return x == 0.0f; }));
    EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float x) { return x == 0.0f; }));
}

TEST(Silence, SmoothedValuesLandExactlyOnTheirTargets)
{
    DemoCoreHost host;
    Settings settings;
    settings.depthPercent = 0.0;
    settings.apply(host);
    host.set(output, decibels(-6.0)); // exactly -6 dB
    host.set(depth, 0.0f);
    const std::vector<float> ones(48000, 1.0f);
    std::vector<float> left, right;
    host.render(ones, ones, left, right);

    // Half a second later every sample is the target gain itself, not a value creeping towards it.
    const float target = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
    for (std::size_t i = 24000; i < left.size(); ++i)
    {
        ASSERT_FLOAT_EQ(left[i], target) << i;
        ASSERT_EQ(left[i], left[24000]) << i;
    }
}

} // namespace
