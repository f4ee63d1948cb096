/*
 * Boils streamed audio down to lowest/highest tracks and windowed gains for the plot. PlotSketch
 * hands each run of samples to a RangeTrack per channel and to a GainTrack per output channel. A
 * GainTrack queues the RMS of finished input windows until the matching output window is full,
 * then stores the ratio as one item of its own RangeTrack. Input must therefore come before the
 * output of the same frames; otherwise the window finds the queue empty, and its late RMS is
 * paired with a later output window.
 */
#include "aaxhost/plot/PlotSketch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace aaxtool
{
namespace
{

// A linear RMS, 100 dB below 1.0. Dividing by an input this quiet would turn faint output noise
// into huge gains.
constexpr double kSilence = 1e-5;
constexpr double kEnvelopeSeconds = 0.005;

} // namespace

// Expects `count` to be the index of the item about to be placed, so callers raise it only
// afterwards. The answer is an existing stretch or the one just opened at the end.
std::size_t RangeTrack::stretchOfNext()
{
    const auto stretch = static_cast<std::size_t>(count / width);
    if (stretch == low.size() && low.size() == kStretches)
    {
        // Neighbours merged in pairs: half as many stretches, each twice as wide.
        for (std::size_t i = 0; i < kStretches / 2; ++i)
        {
            // Merging in place works because i never passes 2 * i, so no pair is overwritten
            // before it is read.
            low[i] = std::min(low[2 * i], low[2 * i + 1]);
            high[i] = std::max(high[2 * i], high[2 * i + 1]);
        }
        low.resize(kStretches / 2);
        high.resize(kStretches / 2);
        width *= 2;
    }
    // Divided again because a merge changes `width`: item 4096 at width 1 would need stretch 4096,
    // but after the merge it opens stretch 2048 at width 2.
    const auto at = static_cast<std::size_t>(count / width);
    if (at == low.size())
    {
        // Reversed infinities give way to the first finite value and leave low > high if none
        // comes.
        low.push_back(std::numeric_limits<float>::infinity());
        high.push_back(-std::numeric_limits<float>::infinity());
    }
    return at;
}

void RangeTrack::place(float lowValue, float highValue)
{
    const auto at = stretchOfNext();
    low[at] = std::min(low[at], lowValue);
    high[at] = std::max(high[at], highValue);
    ++count;
}

void RangeTrack::addSamples(const float* samples, std::size_t items)
{
    // Independent lanes the compiler turns into vector registers.
    constexpr std::size_t kLanes = 8;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    while (items > 0)
    {
        const auto at = stretchOfNext();
        // Stops at the stretch's end, so one `at` holds for the whole run. With width 2, count
        // 4096 and at 2048, that is 2049 * 2 - 4096 = 2 samples.
        const auto run = static_cast<std::size_t>(
            std::min<int64_t>(static_cast<int64_t>(items), static_cast<int64_t>(at + 1) * width - count));
        float lows[kLanes], highs[kLanes];
        std::fill(lows, lows + kLanes, kInfinity);
        std::fill(highs, highs + kLanes, -kInfinity);
        std::size_t i = 0;
        for (; i + kLanes <= run; i += kLanes)
            for (std::size_t lane = 0; lane < kLanes; ++lane)
            {
                // NaN and Inf are left out.
                const float value = samples[i + lane];
                const bool finite = std::fabs(value) <= std::numeric_limits<float>::max();
                lows[lane] = std::min(lows[lane], finite ? value : kInfinity);
                highs[lane] = std::max(highs[lane], finite ? value : -kInfinity);
            }
        for (; i < run; ++i)
        {
            const float value = samples[i];
            const bool finite = std::fabs(value) <= std::numeric_limits<float>::max();
            lows[0] = std::min(lows[0], finite ? value : kInfinity);
            highs[0] = std::max(highs[0], finite ? value : -kInfinity);
        }
        for (std::size_t lane = 0; lane < kLanes; ++lane)
        {
            low[at] = std::min(low[at], lows[lane]);
            high[at] = std::max(high[at], highs[lane]);
        }
        count += static_cast<int64_t>(run);
        samples += run;
        items -= run;
    }
}

void RangeTrack::add(double value)
{
    if (std::isfinite(value))
        place(static_cast<float>(value), static_cast<float>(value));
    else
        addEmpty();
}

void RangeTrack::addEmpty()
{
    // Changes no extreme but still counts the item, so the items after it keep their place in
    // time.
    place(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
}

void RangeTrack::range(int64_t begin, int64_t end, double& lowest, double& highest) const
{
    lowest = INFINITY;
    highest = -INFINITY;
    const auto first = static_cast<std::size_t>(std::max<int64_t>(begin, 0) / width);
    // Rounded up, so a partly covered stretch counts whole. With width 4, items [5, 9) read
    // stretches 1 and 2, which hold items 4 to 11.
    const auto last = std::min(low.size(), static_cast<std::size_t>((end + width - 1) / width));
    for (std::size_t i = first; i < last; ++i)
    {
        lowest = std::min(lowest, static_cast<double>(low[i]));
        highest = std::max(highest, static_cast<double>(high[i]));
    }
}

namespace
{

// `sum` plus the squares of `count` samples, added in order as one sample at a time would.
double addSquares(double sum, const float* samples, std::size_t count)
{
    // The strict order makes a window's sum independent of how the stream was cut into calls.
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return sum;
}

} // namespace

void GainTrack::addInput(const float* samples, std::size_t count)
{
    while (count > 0)
    {
        // Up to the window's end.
        const std::size_t run = std::min(count, window - inFill);
        inSum = addSquares(inSum, samples, run);
        inFill += run;
        samples += run;
        count -= run;
        if (inFill == window)
        {
            pendingInputRms.push_back(std::sqrt(inSum / static_cast<double>(window)));
            inSum = 0.0;
            inFill = 0;
        }
    }
}

void GainTrack::addOutput(const float* samples, std::size_t count)
{
    while (count > 0)
    {
        const std::size_t run = std::min(count, window - outFill);
        outSum = addSquares(outSum, samples, run);
        outFill += run;
        samples += run;
        count -= run;
        if (outFill < window)
            continue;
        double inRms = 0.0;
        // An output window with no input waiting keeps an RMS of 0 and so gets no gain.
        if (!pendingInputRms.empty())
        {
            inRms = pendingInputRms.front();
            pendingInputRms.pop_front();
        }
        // No gain where the input is silent or the output holds NaN or Inf.
        if (inRms > kSilence && std::isfinite(outSum))
            track.add(std::sqrt(outSum / static_cast<double>(window)) / inRms);
        else
            track.addEmpty();
        outSum = 0.0;
        outFill = 0;
    }
}

PlotSketch::PlotSketch(int sampleRate, std::size_t inputChannels, std::size_t outputChannels)
    : rate(sampleRate), inputTracks(inputChannels), outputTracks(outputChannels)
{
    // Truncated to whole frames: 240 at 48000 Hz, 220 at 44100 Hz. The minimum of 1 keeps rates
    // below 200 Hz from giving an empty window, which would never let the loops advance.
    const auto window = std::max<std::size_t>(1, static_cast<std::size_t>(kEnvelopeSeconds * sampleRate));
    gainTracks.assign(outputChannels, GainTrack(window));
}

std::size_t PlotSketch::inputChannelOf(std::size_t outputChannel) const
{
    // Outputs beyond the last input share that input: with one input and two outputs, both gains
    // are measured against channel 0.
    return std::min(outputChannel, inputTracks.size() - 1);
}

void PlotSketch::addInput(const std::vector<std::vector<float>>& channels, std::size_t offset,
                          std::size_t count)
{
    for (std::size_t c = 0; c < inputTracks.size(); ++c)
        inputTracks[c].addSamples(channels[c].data() + offset, count);
    for (std::size_t c = 0; c < gainTracks.size(); ++c)
        gainTracks[c].addInput(channels[inputChannelOf(c)].data() + offset, count);
}

void PlotSketch::addOutput(const std::vector<std::vector<float>>& channels, std::size_t offset,
                           std::size_t count)
{
    for (std::size_t c = 0; c < outputTracks.size(); ++c)
    {
        outputTracks[c].addSamples(channels[c].data() + offset, count);
        gainTracks[c].addOutput(channels[c].data() + offset, count);
    }
}

} // namespace aaxtool
