// The format of an audio file the tool writes: the extension chooses the container, the bit depth
// the samples. Without a bit depth, WAV and AIFF hold 32-bit float (a bypassed render is then
// bit-exact) and FLAC 24-bit integers.
#pragma once

#include <string>

namespace aaxtool
{

struct AudioFormat
{
    int sndfileFormat = 0; // libsndfile's major and sub format
    std::string name;      // "32-bit float WAV", "16-bit FLAC"
    // Float formats keep every value: beyond full scale, NaN and Inf. Integer formats clip at full
    // scale and hold silence (0) for NaN and Inf.
    bool keepsEveryValue = false;
};

// `bitDepth` is "16", "24", "32", "32f" or empty for the container's default. Fails (ToolError) for
// an extension the tool does not write (.wav, .aif, .aiff, .flac) and a depth the container cannot
// hold (FLAC holds 16 and 24 bits).
AudioFormat audioFormatFor(const std::string& path, const std::string& bitDepth = "");

// True for an extension audioFormatFor() knows.
bool writableAudioExtension(const std::string& path);

} // namespace aaxtool
