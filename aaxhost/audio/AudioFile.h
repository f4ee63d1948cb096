// Audio held in memory as channels of 32-bit float samples, and written whole to a file through
// libsndfile: WAV, AIFF and FLAC.
#pragma once

#include <string>
#include <vector>

namespace aaxtool
{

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
