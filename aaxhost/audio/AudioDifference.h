// How two renders differ, sample by sample: per channel the peak and RMS of the difference, how
// many samples differ and where the first one is. Both files are read block by block, so their
// length does not matter to memory.
#pragma once

#include "aaxhost/audio/AudioReader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace aaxtool
{

struct FirstDifference
{
    std::uint64_t frame = 0;
    float a = 0.0f;
    float b = 0.0f;
};

struct ChannelDifference
{
    double peak = 0.0;       // of the finite differences, linear (1.0 is full scale)
    double sumSquares = 0.0; // of the finite differences
    std::uint64_t differing = 0;
    // Samples where one file holds NaN or Inf and the other another value: their difference is
    // no number, and they differ beyond any tolerance.
    std::uint64_t nonFinite = 0;
    std::optional<FirstDifference> first;
};

struct AudioSide
{
    std::string path;
    int sampleRate = 0;
    std::size_t channels = 0;
    std::uint64_t frames = 0;
};

struct AudioDifference
{
    AudioSide a, b;
    bool ignoreLength = false;
    std::uint64_t comparedFrames = 0; // beyond the shorter file's end, against silence
    std::vector<ChannelDifference> channels;

    bool lengthDiffers() const { return a.frames != b.frames; }
    double peak() const;
    double rms(std::size_t channel) const;
    std::uint64_t differing() const;
    std::uint64_t nonFinite() const;
    // The earliest differing sample of all channels (then the lowest channel).
    std::optional<std::pair<std::size_t, FirstDifference>> first() const;
    // Every compared sample equal, and the lengths too unless they are ignored.
    bool identical() const;
};

// Receives each compared block in order: `frames` frames of both files, interleaved, of `channels`
// channels each.
using BlockSink =
    std::function<void(std::size_t channels, const float* a, const float* b, std::size_t frames)>;

// Compares A and B. Fails (ToolError) when they differ in sample rate or channel count, which no
// sample-by-sample figure can describe. Without `ignoreLength` the longer file's frames past the
// shorter one's end are compared against silence; with it, only the frames both have.
AudioDifference compareAudio(const std::string& a, const std::string& b, bool ignoreLength,
                             const BlockSink& sink = {});

} // namespace aaxtool
