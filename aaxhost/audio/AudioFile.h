// Audio held in memory as channels of 32-bit float samples, and written whole to a file through
// libsndfile: WAV, AIFF and FLAC.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace aaxtool
{

// Frames per call into libsndfile when the tool reads or writes an audio file, whatever the blocks
// of a render: 128 KiB of stereo float, where a block of 512 frames would make 4 KiB (a system
// call each).
constexpr std::size_t kFileFrames = 16384;

struct Audio
{
    int sampleRate = 48000;
    std::vector<std::vector<float>> channels;

    std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
    double seconds() const { return static_cast<double>(frames()) / sampleRate; }
};

// The format follows the extension: .wav and .aif/.aiff as 32-bit float, .flac as 24-bit.
// The float formats keep every value, beyond full scale, NaN and Inf included; 24-bit FLAC clips
// at full scale and holds silence (0) where a sample is NaN or Inf, which it cannot store.
// Writes `path` directly; callers write through an OutputFile.
void writeAudio(const std::string& path, const Audio& audio);
// Fails (ToolError) for an extension writeAudio does not know.
void checkAudioExtension(const std::string& path);

} // namespace aaxtool
