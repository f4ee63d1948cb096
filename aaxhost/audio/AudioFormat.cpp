/*
 * Turns a path's extension and a bit depth into libsndfile's format number by joining a container
 * with a sample type. Both public functions go through lowerExtension(), so they agree on letter
 * case and on standard output. audioFormatFor() checks the extension first, then the depth's
 * spelling, then whether the container can hold that depth, and throws at the first that fails.
 */
#include "aaxhost/audio/AudioFormat.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/StandardStreams.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace aaxtool
{
namespace
{

std::string lowerExtension(const std::string& path)
{
    // Standard output carries a WAV stream.
    if (isStandardStream(path))
        return ".wav";
    std::string extension = std::filesystem::path(path).extension().string();
    // std::tolower is undefined for negative values, which a plain char may hold for a non-ASCII
    // byte; hence the unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

bool writableAudioExtension(const std::string& path)
{
    const std::string extension = lowerExtension(path);
    return extension == ".wav" || extension == ".aif" || extension == ".aiff" || extension == ".flac";
}

AudioFormat audioFormatFor(const std::string& path, const std::string& bitDepth)
{
    const std::string extension = lowerExtension(path);
    int container = 0;
    std::string containerName;
    std::string depth = bitDepth;
    if (extension == ".wav")
    {
        container = SF_FORMAT_WAV;
        containerName = "WAV";
    }
    else if (extension == ".aif" || extension == ".aiff")
    {
        container = SF_FORMAT_AIFF;
        containerName = "AIFF";
    }
    else if (extension == ".flac")
    {
        container = SF_FORMAT_FLAC;
        containerName = "FLAC";
    }
    else
        throw UsageError("cannot tell the audio format of " + path + ": use .wav, .aif, .aiff or .flac");
    // Filled in before the depth is examined, so a .flac path without a depth goes on as "24" and
    // passes the same checks as a depth the caller gave.
    if (depth.empty())
        depth = container == SF_FORMAT_FLAC ? "24" : "32f";

    AudioFormat format;
    if (depth == "16")
        format.sndfileFormat = container | SF_FORMAT_PCM_16;
    else if (depth == "24")
        format.sndfileFormat = container | SF_FORMAT_PCM_24;
    else if (depth == "32")
        format.sndfileFormat = container | SF_FORMAT_PCM_32;
    else if (depth == "32f")
        format.sndfileFormat = container | SF_FORMAT_FLOAT;
    else
        throw UsageError("unknown bit depth '" + depth + "': use 16, 24, 32 or 32f (32-bit float)");
    // "32" and "32f" are valid spellings and get through the chain above, so FLAC has to turn them
    // down separately.
    if (container == SF_FORMAT_FLAC && depth != "16" && depth != "24")
        throw UsageError("FLAC holds 16- or 24-bit integers, not " +
                         std::string(depth == "32f" ? "32-bit float" : "32-bit integers") + " (" + path +
                         "): use --bit-depth 16 or 24, or a .wav or .aif file");
    format.keepsEveryValue = depth == "32f";
    format.name = (depth == "32f" ? std::string("32-bit float ") : depth + "-bit ") + containerName;
    return format;
}

} // namespace aaxtool
