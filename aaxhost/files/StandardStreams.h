// "-" for a file names standard input or standard output, as in sox and ffmpeg: render's IN and
// OUT and --midi, generate's --audio and --midi, diff's A and B. Audio written there is a WAV
// stream; what a command prints meanwhile goes to standard error (StandardOutputAside.h).
#pragma once

#include <string>

namespace aaxtool
{

constexpr char kStandardStream[] = "-";

inline bool isStandardStream(const std::string& path)
{
    return path == kStandardStream;
}

// Fails (UsageError) when two of `paths` read standard input: it can be read once.
void requireOneStandardInput(const std::string& first, const std::string& firstOption,
                             const std::string& second, const std::string& secondOption);

} // namespace aaxtool
