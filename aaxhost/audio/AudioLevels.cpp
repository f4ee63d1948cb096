/*
 * Gathers peak, RMS and the counts of unusual samples over a stream of blocks, and puts samples
 * and levels into words. LevelMeter::add() measures a block one channel at a time and falls back
 * to addFrameByFrame() when a sample is not finite; both paths add to the same running totals,
 * `sofar` and `sum`. levels() works on a copy and derives the RMS only there, so it can be called
 * between blocks without disturbing the measurement.
 */
#include "aaxhost/audio/AudioLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace aaxtool
{
namespace
{

// Independent lanes the compiler turns into vector registers; summed in a fixed order at the end.
constexpr std::size_t kLanes = 8;

// One channel's part of a block, measured as if every sample were finite; `nonFinite` tells
// whether one was not (then the rest is of no use).
struct ChannelLevels
{
    float peak = 0.0f;
    std::size_t aboveFullScale = 0;
    double sum = 0.0;
    bool nonFinite = false;
};

ChannelLevels measure(const float* samples, std::size_t count)
{
    float peak[kLanes] = {};
    uint32_t above[kLanes] = {};
    uint32_t nonFinite[kLanes] = {};
    double sum[kLanes] = {};
    std::size_t i = 0;
    // With a count of 19, two rounds here take samples 0 to 15, and the loop below adds the last 3
    // to lane 0.
    for (; i + kLanes <= count; i += kLanes)
        for (std::size_t lane = 0; lane < kLanes; ++lane)
        {
            const float magnitude = std::fabs(samples[i + lane]);
            // False for NaN as well as for Inf.
            nonFinite[lane] |= !(magnitude <= std::numeric_limits<float>::max());
            peak[lane] = std::max(peak[lane], magnitude);
            above[lane] += magnitude > 1.0f;
            // The cast comes before the multiplication: squared as a float, a magnitude above
            // about 1.8e19 would become infinite although the sample is finite.
            sum[lane] += static_cast<double>(magnitude) * magnitude;
        }
    for (; i < count; ++i)
    {
        const float magnitude = std::fabs(samples[i]);
        nonFinite[0] |= !(magnitude <= std::numeric_limits<float>::max());
        peak[0] = std::max(peak[0], magnitude);
        above[0] += magnitude > 1.0f;
        sum[0] += static_cast<double>(magnitude) * magnitude;
    }
    ChannelLevels levels;
    for (std::size_t lane = 0; lane < kLanes; ++lane)
    {
        levels.peak = std::max(levels.peak, peak[lane]);
        levels.aboveFullScale += above[lane];
        levels.sum += sum[lane];
        levels.nonFinite = levels.nonFinite || nonFinite[lane] != 0;
    }
    return levels;
}

} // namespace

void LevelMeter::add(const std::vector<std::vector<float>>& channels, std::size_t offset, std::size_t count,
                     int64_t firstFrame)
{
    ChannelLevels block;
    for (const auto& channel : channels)
    {
        const auto measured = measure(channel.data() + offset, count);
        // The channels measured so far are only in `block`, not yet in the members. Leaving here
        // drops them, so the second walk can count the whole block from its start without counting
        // anything twice.
        if (measured.nonFinite)
            return addFrameByFrame(channels, offset, count, firstFrame);
        block.peak = std::max(block.peak, measured.peak);
        block.aboveFullScale += measured.aboveFullScale;
        block.sum += measured.sum;
    }
    // The magnitude of a float and its square are exact in double: the peak and the count are what
    // a walk sample by sample finds, and the sum differs from its only in the order of the additions.
    sofar.peak = std::max(sofar.peak, static_cast<double>(block.peak));
    sofar.aboveFullScale += block.aboveFullScale;
    // Counts samples, not frames: 512 frames of stereo add 1024, which makes the RMS an average
    // over all channels together.
    sofar.finite += count * channels.size();
    sum += block.sum;
}

void LevelMeter::addFrameByFrame(const std::vector<std::vector<float>>& channels, std::size_t offset,
                                 std::size_t count, int64_t firstFrame)
{
    for (std::size_t frame = offset; frame < offset + count; ++frame)
        for (std::size_t c = 0; c < channels.size(); ++c)
        {
            const float sample = channels[c][frame];
            if (!std::isfinite(sample))
            {
                // The place is stored only while the count is still 0, so later blocks cannot
                // replace it. Subtracting `offset` turns the buffer index into a position in the
                // audio: with firstFrame 4096 and offset 100, index 110 is frame 4106.
                if (sofar.nonFinite++ == 0)
                    sofar.firstNonFinite =
                        SamplePlace{c, static_cast<std::size_t>(firstFrame) + (frame - offset), sample};
                continue;
            }
            const double magnitude = std::fabs(static_cast<double>(sample));
            sofar.peak = std::max(sofar.peak, magnitude);
            sofar.aboveFullScale += magnitude > 1.0 ? 1 : 0;
            sum += magnitude * magnitude;
            ++sofar.finite;
        }
}

AudioLevels LevelMeter::levels() const
{
    AudioLevels levels = sofar;
    // Samples 1, -1, 0 and 0 give a sum of 2 over 4 and an RMS of about 0.707. With no finite
    // sample the result is 0, where the division would give NaN.
    levels.rms = levels.finite > 0 ? std::sqrt(sum / static_cast<double>(levels.finite)) : 0.0;
    return levels;
}

std::optional<SamplePlace> firstSample(const Audio& audio, const std::function<bool(float)>& test)
{
    // Frames are the outer loop, so a match in a later channel at frame 5 wins over one in channel
    // 0 at frame 6.
    for (std::size_t frame = 0; frame < audio.frames(); ++frame)
        for (std::size_t c = 0; c < audio.channels.size(); ++c)
        {
            const float sample = audio.channels[c][frame];
            if (test(sample))
                return SamplePlace{c, frame, sample};
        }
    return std::nullopt;
}

std::string floatText(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0.0f ? "+Inf" : "-Inf";
    if (std::fpclassify(value) == FP_SUBNORMAL)
        return "a denormal";
    char text[32];
    // Nine significant digits are enough to tell any two different floats apart. Zero is not
    // subnormal, so it is printed here as a number.
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

std::string describeSample(const SamplePlace& place, int sampleRate)
{
    char time[32];
    std::snprintf(time, sizeof(time), "%.3f s", static_cast<double>(place.frame) / sampleRate);
    return floatText(place.value) + " at channel " + std::to_string(place.channel + 1) + ", frame " +
           std::to_string(place.frame) + " (" + time + ")";
}

std::string dbfsText(double value)
{
    // The negated test also catches NaN, along with zero and negative values, before the
    // logarithm.
    if (!(value > 0.0))
        return "-inf dBFS";
    char text[32];
    const double decibels = 20.0 * std::log10(value);
    // The plus sign is asked for only above full scale: 2.0 gives "+6.02 dBFS", 1.0 gives "0.00
    // dBFS" and 0.5 gives "-6.02 dBFS".
    std::snprintf(text, sizeof(text), decibels > 0.0 ? "%+.2f dBFS" : "%.2f dBFS", decibels);
    return text;
}

} // namespace aaxtool
