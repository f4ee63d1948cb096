// The plot's sketch gathered while streaming: ranges stay exact where a pixel column covers whole
// stretches after any number of merges, NaN and Inf leave a stretch empty, and the gain pairs each
// output window with the input window of the same frames however far the input runs ahead; samples
// handed over in blocks range as items added one by one.
#include "aaxhost/plot/PlotSketch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using aaxtool::GainTrack;
using aaxtool::kStretches;
using aaxtool::RangeTrack;

TEST(PlotSketch, RangesStayExactThroughMerges)
{
    RangeTrack track;
    constexpr int64_t kItems = 3 * kStretches + 3; // merged twice: four items a stretch
    for (int64_t i = 0; i < kItems; ++i)
        track.add(static_cast<double>(i % 1000 == 999 ? -i : i));
    EXPECT_EQ(track.itemsPerStretch(), 4);
    EXPECT_LE(track.lows().size(), kStretches);
    struct Case
    {
        int64_t begin, end;
        double low, high;
    };
    for (const auto& c : {Case{0, kItems, -static_cast<double>(kItems - kItems % 1000 - 1), kItems - 1.0},
                          Case{1000, 1996, 1000, 1995}, Case{996, 1000, -999, 998},
                          Case{kItems - 3, kItems, kItems - 3.0, kItems - 1.0}})
    {
        double low = 0.0, high = 0.0;
        track.range(c.begin, c.end, low, high);
        EXPECT_EQ(low, c.low) << c.begin << ".." << c.end;
        EXPECT_EQ(high, c.high) << c.begin << ".." << c.end;
    }
}

TEST(PlotSketch, NonFiniteValuesLeaveTheirStretchEmpty)
{
    RangeTrack track;
    track.add(0.5);
    track.add(std::numeric_limits<double>::quiet_NaN());
    track.add(std::numeric_limits<double>::infinity());
    double low = 0.0, high = 0.0;
    track.range(1, 3, low, high);
    EXPECT_GT(low, high) << "nothing to draw";
    track.range(0, 3, low, high);
    EXPECT_EQ(low, 0.5);
    EXPECT_EQ(high, 0.5);
}

// The input arrives first (by the latency the output leaves out), in pieces of other sizes than the
// output's: each window's gain is still its own output over its own input.
TEST(PlotSketch, GainPairsWindowsOfTheSameFrames)
{
    GainTrack gain(4);
    const std::vector<float> input = {1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1, 1, 1};
    const std::vector<float> output = {0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1, 1, 1, 1, 1, NAN, 1, 1, 1};
    gain.addInput(input.data(), 10);
    gain.addOutput(output.data(), 3);
    gain.addInput(input.data() + 10, 6);
    gain.addOutput(output.data() + 3, 13);
    const auto& gains = gain.gains();
    ASSERT_EQ(gains.items(), 4);
    EXPECT_EQ(gains.lows()[0], 0.5f);
    EXPECT_EQ(gains.lows()[1], 0.5f);
    EXPECT_GT(gains.lows()[2], gains.highs()[2]) << "a silent input has no gain";
    EXPECT_GT(gains.lows()[3], gains.highs()[3]) << "nor an output window that holds NaN";
}

// Samples handed over a block at a time, in pieces that straddle stretches and merges, give the
// ranges that the items added one by one give.
TEST(PlotSketch, SamplesInPiecesRangeAsItemsOneByOne)
{
    std::vector<float> samples(5 * kStretches + 77);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(std::sin(0.37 * static_cast<double>(i)) * (1.0 + i % 13));
    for (std::size_t i = 0; i < samples.size(); i += 97)
        samples[i] = i % 2 == 0 ? NAN : -INFINITY;
    samples[4 * kStretches] = 1e6f; // the first item after a merge
    RangeTrack oneByOne, inPieces;
    for (const float sample : samples)
        oneByOne.add(sample);
    std::size_t done = 0;
    for (std::size_t piece = 1; done < samples.size(); piece = piece * 3 % 1021 + 1)
    {
        const std::size_t count = std::min(piece, samples.size() - done);
        inPieces.addSamples(samples.data() + done, count);
        done += count;
    }
    EXPECT_EQ(inPieces.items(), oneByOne.items());
    EXPECT_EQ(inPieces.itemsPerStretch(), oneByOne.itemsPerStretch());
    EXPECT_EQ(inPieces.lows(), oneByOne.lows());
    EXPECT_EQ(inPieces.highs(), oneByOne.highs());
}
