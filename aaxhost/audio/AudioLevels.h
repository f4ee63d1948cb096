// What a render's audio holds: peak and RMS over its finite samples, how many samples are not
// finite (NaN or Inf) and where the first of them is, and how many lie above full scale. A
// single NaN or Inf would otherwise make every level a NaN or an infinity.
#pragma once

#include "aaxhost/audio/AudioFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace aaxtool
{

// One sample of a piece of audio: channels counted from 0 here, from 1 when described.
struct SamplePlace
{
    std::size_t channel = 0;
    std::size_t frame = 0;
    float value = 0.0f;
};

struct AudioLevels
{
    double peak = 0.0; // of the finite samples
    double rms = 0.0;  // of the finite samples
    std::size_t finite = 0;
    std::size_t nonFinite = 0;
    std::size_t aboveFullScale = 0; // finite samples beyond -1 .. 1
    std::optional<SamplePlace> firstNonFinite;
};

// The same levels gathered block by block, as audio streams past. A block is measured channel by
// channel in a form the compiler vectorises; only a block that holds a NaN or an Inf is walked
// frame by frame, so that the first one found is the earliest (then the lowest channel).
class LevelMeter
{
public:
    // Frames [offset, offset + count) of every channel, the audio's frames from `firstFrame` on.
    void add(const std::vector<std::vector<float>>& channels, std::size_t offset, std::size_t count,
             int64_t firstFrame);
    AudioLevels levels() const;

private:
    void addFrameByFrame(const std::vector<std::vector<float>>& channels, std::size_t offset,
                         std::size_t count, int64_t firstFrame);

    AudioLevels sofar;
    double sum = 0.0; // of the squares
};

// The earliest sample (then the lowest channel) for which `test` holds.
std::optional<SamplePlace> firstSample(const Audio& audio, const std::function<bool(float)>& test);

// "NaN", "+Inf", "-Inf", "a denormal" or the value.
std::string floatText(float value);

// "NaN at channel 1, frame 2400 (0.050 s)": channels counted from 1 (1 is the left), frames
// from 0, as audio editors count them.
std::string describeSample(const SamplePlace& place, int sampleRate);

// A level in dBFS with its sign ("+6.02 dBFS", "-inf dBFS" for silence).
std::string dbfsText(double value);

} // namespace aaxtool
