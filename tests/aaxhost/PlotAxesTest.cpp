// The plots' axes: time ticks at a readable step in seconds (minutes and seconds from a minute on),
// level panels in dB down to a floor 60 dB under their top (a difference's top over its own peak),
// and a gain scale in dB that holds the gains seen with unity among its ticks.
#include "aaxhost/plot/LevelScale.h"
#include "aaxhost/plot/TimeTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using aaxtool::GainScale;
using aaxtool::LevelScale;
using aaxtool::timeTicks;

namespace
{

std::vector<std::string> labelsOf(const std::vector<aaxtool::LevelTick>& ticks)
{
    std::vector<std::string> labels;
    for (const auto& tick : ticks)
        labels.push_back(tick.label);
    return labels;
}

} // namespace

TEST(PlotAxes, TimeTicksAtAReadableStep)
{
    struct Case
    {
        double seconds;
        double step;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {1.0, 0.2, {"0 s", "0.2 s", "0.4 s", "0.6 s", "0.8 s", "1.0 s"}},
        {2.5, 0.5, {"0 s", "0.5 s", "1.0 s", "1.5 s", "2.0 s", "2.5 s"}},
        {0.3, 0.05, {"0 s", "0.05 s", "0.10 s", "0.15 s", "0.20 s", "0.25 s", "0.30 s"}},
        // The end is no tick when it falls between two.
        {59.9, 10.0, {"0 s", "10 s", "20 s", "30 s", "40 s", "50 s"}},
        {60.0, 10.0, {"0:00", "0:10", "0:20", "0:30", "0:40", "0:50", "1:00"}},
        {600.0, 120.0, {"0:00", "2:00", "4:00", "6:00", "8:00", "10:00"}},
        {7200.0, 1200.0, {"0:00", "20:00", "40:00", "1:00:00", "1:20:00", "1:40:00", "2:00:00"}},
        {0.0, 0.0, {"0 s"}},
    };
    for (const auto& c : cases)
    {
        const auto ticks = timeTicks(c.seconds);
        std::vector<std::string> labels;
        for (std::size_t i = 0; i < ticks.size(); ++i)
        {
            labels.push_back(ticks[i].label);
            EXPECT_NEAR(ticks[i].seconds, c.step * static_cast<double>(i), 1e-9) << c.seconds << " s, " << i;
        }
        EXPECT_EQ(labels, c.labels) << c.seconds << " s";
    }
}

TEST(PlotAxes, LevelsInDecibelsDownToTheFloor)
{
    const LevelScale audio;
    EXPECT_EQ(labelsOf(audio.ticks()),
              (std::vector<std::string>{"0 dB", "-6 dB", "-12 dB", "-24 dB", "-48 dB", "-60 dB"}));
    struct Case
    {
        double sample, position;
        bool aboveTop;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& c : {Case{1.0, 1.0, false}, Case{-1.0, 1.0, false}, Case{0.5, 1.0 - 6.0206 / 60, false},
                          Case{-0.1, 2.0 / 3, false}, Case{0.001, 0.0, false}, Case{1e-6, 0.0, false},
                          Case{0.0, 0.0, false}, Case{nan, 0.0, false},
                          // Above full scale: at the top, and marked.
                          Case{2.0, 1.0, true}, Case{-1e30, 1.0, true}})
    {
        EXPECT_NEAR(audio.position(c.sample), c.position, 1e-4) << c.sample;
        EXPECT_EQ(audio.aboveTop(c.sample), c.aboveTop) << c.sample;
    }

    // A difference gets a top over its own peak, in steps of 6 dB.
    const LevelScale difference = LevelScale::over(0.01); // -40 dBFS
    EXPECT_EQ(difference.topDb(), -36.0);
    EXPECT_EQ(labelsOf(difference.ticks()).front(), "-36 dB");
    EXPECT_EQ(labelsOf(difference.ticks()).back(), "-96 dB");
    EXPECT_NEAR(difference.position(0.01), 1.0 - 4.0 / 60, 1e-9);
    EXPECT_FALSE(difference.aboveTop(0.01));
    for (double peak : {0.0, nan, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(LevelScale::over(peak).topDb(), 0.0) << peak;
    EXPECT_EQ(LevelScale::over(1.0).topDb(), 0.0);
    EXPECT_EQ(LevelScale::over(2.0).topDb(), 12.0);
}

TEST(PlotAxes, GainScaleHoldsTheGainsSeen)
{
    const double none = std::numeric_limits<double>::infinity();
    struct Case
    {
        double lowest, highest;
        double lowDb, highDb;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0.6, 1.0, -24, 6, {"-24 dB", "-18 dB", "-12 dB", "-6 dB", "0 dB", "+6 dB"}},
        {none, -none, -24, 6, {"-24 dB", "-18 dB", "-12 dB", "-6 dB", "0 dB", "+6 dB"}},
        // Louder out than in; and silence out over a sounding input, as low as the scale goes.
        {0.5, 2.0, -24, 12, {"-24 dB", "-18 dB", "-12 dB", "-6 dB", "0 dB", "+6 dB", "+12 dB"}},
        {0.0, 1.0, -66, 6, {"-60 dB", "-48 dB", "-36 dB", "-24 dB", "-12 dB", "0 dB"}},
        {0.001, 1.0, -60, 6, {"-60 dB", "-48 dB", "-36 dB", "-24 dB", "-12 dB", "0 dB"}},
    };
    for (const auto& c : cases)
    {
        const auto scale = GainScale::covering(c.lowest, c.highest);
        EXPECT_EQ(scale.lowDb(), c.lowDb) << c.lowest << ".." << c.highest;
        EXPECT_EQ(scale.highDb(), c.highDb) << c.lowest << ".." << c.highest;
        EXPECT_EQ(labelsOf(scale.ticks()), c.labels) << c.lowest << ".." << c.highest;
        EXPECT_EQ(scale.position(0.0), 0.0);
        EXPECT_NEAR(scale.position(1.0), -c.lowDb / (c.highDb - c.lowDb), 1e-9);
    }
}
