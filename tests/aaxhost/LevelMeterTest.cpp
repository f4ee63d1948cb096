// The level meter measures a block channel by channel and walks it frame by frame only when it
// holds a NaN or an Inf: the first one reported must still be the earliest frame (then the lowest
// channel) across channels and blocks, and the peak, the counts and the RMS must not depend on which
// way a block went.
#include "aaxhost/audio/AudioLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using aaxtool::LevelMeter;

namespace
{

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kBase = 0.5f; // every sample not named

struct Spot
{
    std::size_t channel, frame;
    float value;
};

struct MeterCase
{
    const char* name;
    std::size_t channels, frames, block;
    std::vector<Spot> spots;
    std::size_t firstChannel, firstFrame; // of the first NaN or Inf, when there is one
};

void PrintTo(const MeterCase& c, std::ostream* out)
{
    *out << c.name;
}

class Meter : public testing::TestWithParam<MeterCase>
{
};

// Blocks handed over as a render does: each in buffers of their own, behind frames the meter must
// not see (NaN, which would show).
TEST_P(Meter, FindsTheEarliestNonFiniteSampleAndKeepsTheLevels)
{
    const auto& c = GetParam();
    std::vector<std::vector<float>> audio(c.channels, std::vector<float>(c.frames, kBase));
    for (std::size_t i = 0; i < c.frames; i += 2)
        for (auto& channel : audio)
            channel[i] = -kBase;
    for (const auto& spot : c.spots)
        audio[spot.channel][spot.frame] = spot.value;

    constexpr std::size_t kLead = 3;
    LevelMeter meter;
    for (std::size_t start = 0; start < c.frames; start += c.block)
    {
        const std::size_t count = std::min(c.block, c.frames - start);
        std::vector<std::vector<float>> buffers(c.channels, std::vector<float>(kLead + c.block + 5, kNaN));
        for (std::size_t ch = 0; ch < c.channels; ++ch)
            std::copy(audio[ch].begin() + static_cast<std::ptrdiff_t>(start),
                      audio[ch].begin() + static_cast<std::ptrdiff_t>(start + count),
                      buffers[ch].begin() + kLead);
        meter.add(buffers, kLead, count, static_cast<int64_t>(start));
    }
    const auto levels = meter.levels();

    std::size_t nonFinite = 0, above = 0;
    double peak = kBase, squares = 0.0;
    for (const auto& spot : c.spots)
        if (!std::isfinite(spot.value))
            ++nonFinite;
        else
        {
            peak = std::max(peak, std::fabs(static_cast<double>(spot.value)));
            above += std::fabs(spot.value) > 1.0f ? 1 : 0;
            squares += static_cast<double>(spot.value) * spot.value - kBase * kBase;
        }
    const std::size_t finite = c.channels * c.frames - nonFinite;
    squares += kBase * kBase * static_cast<double>(finite);
    EXPECT_EQ(levels.nonFinite, nonFinite);
    EXPECT_EQ(levels.finite, finite);
    EXPECT_EQ(levels.aboveFullScale, above);
    EXPECT_EQ(levels.peak, peak);
    EXPECT_NEAR(levels.rms, std::sqrt(squares / static_cast<double>(finite)), 1e-12);
    if (nonFinite == 0)
    {
        EXPECT_FALSE(levels.firstNonFinite.has_value());
        return;
    }
    ASSERT_TRUE(levels.firstNonFinite.has_value());
    EXPECT_EQ(levels.firstNonFinite->channel, c.firstChannel);
    EXPECT_EQ(levels.firstNonFinite->frame, c.firstFrame);
    const float expected = audio[c.firstChannel][c.firstFrame];
    EXPECT_EQ(aaxtool::floatText(levels.firstNonFinite->value), aaxtool::floatText(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, Meter,
    testing::Values(
        MeterCase{"Clean", 2, 1000, 64, {{0, 17, -1.5f}, {1, 999, 2.0f}, {1, 500, 1.0f}}, 0, 0},
        // In one block: channel 1's NaN comes first although channel 0 is measured first.
        MeterCase{"LaterChannelEarlierFrame", 2, 300, 64, {{0, 75, kNaN}, {1, 70, kInf}}, 1, 70},
        MeterCase{"SameFrameLowestChannel", 2, 300, 64, {{1, 10, kInf}, {0, 10, kNaN}}, 0, 10},
        MeterCase{"EarlierBlockWins", 2, 300, 64, {{0, 200, -kInf}, {1, 5, kNaN}, {0, 6, kNaN}}, 1, 5},
        // Frames past the last whole run of lanes, in a block whose length is no multiple of them.
        MeterCase{"InABlocksLastFrames", 2, 250, 100, {{1, 99, kNaN}, {0, 103, kNaN}, {1, 150, 3.0f}}, 1, 99},
        // A peak in a block without NaN or Inf, and one in the block with them.
        MeterCase{"PeaksBesideNonFinite",
                  2,
                  400,
                  128,
                  {{0, 3, -4.0f}, {1, 300, 1.25f}, {1, 301, kNaN}, {0, 302, 8.0f}},
                  1,
                  301},
        MeterCase{"Mono", 1, 100, 7, {{0, 50, -kInf}, {0, 60, kNaN}, {0, 1, 1.5f}}, 0, 50},
        MeterCase{"FramesOneByOne", 2, 20, 1, {{1, 4, kNaN}, {0, 5, kInf}}, 1, 4}),
    [](const testing::TestParamInfo<MeterCase>& info) { return std::string(info.param.name); });

} // namespace
