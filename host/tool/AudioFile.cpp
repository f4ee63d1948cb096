#include "AudioFile.h"

#include "Interruption.h"
#include "ToolError.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace aaxtool
{
namespace
{

// The tool holds the whole input and its output in memory: 2^29 samples (2 GiB as floats) are over
// 90 minutes of stereo at 48 kHz, and the cap ends a stream that never does.
constexpr std::uint64_t kMaxInputSamples = std::uint64_t{1} << 29;
constexpr sf_count_t kReadFrames = 8192;

struct SndfileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

struct FileFormat
{
    int format; // libsndfile's; 0 for an extension the tool does not write
    const char* name;
};

FileFormat formatOf(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".wav")
        return {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float WAV"};
    if (extension == ".aif" || extension == ".aiff")
        return {SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "32-bit float AIFF"};
    if (extension == ".flac")
        return {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "24-bit FLAC"};
    return {0, "unknown"};
}

int formatFor(const std::string& path)
{
    return formatOf(path).format;
}

} // namespace

std::string audioFormatName(const std::string& path)
{
    return formatOf(path).name;
}

bool keepsEveryValue(const std::string& path)
{
    return (formatFor(path) & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
}

void checkAudioExtension(const std::string& path)
{
    if (formatFor(path) == 0)
        throw ToolError("cannot tell the audio format of " + path + ": use .wav, .aif, .aiff or .flac");
}

Audio readAudio(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw ToolError("the audio file " + path + " does not exist");
    if (std::filesystem::is_directory(path, error))
        throw ToolError("cannot read the audio file " + path + ": it is a folder, not a file");
    SF_INFO info{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file)
        throw ToolError("cannot read the audio file " + path + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1)
        throw ToolError("the audio file " + path + " has no channels or no sample rate");
    const auto channels = static_cast<std::size_t>(info.channels);
    const auto tooLong = [&]
    {
        return ToolError("the audio file " + path + " is too long: more than " +
                         std::to_string(kMaxInputSamples) + " samples");
    };
    // A stream (a pipe, a FIFO) announces no length, or one it need not keep: only a file that
    // can be sought is held to its count.
    const bool counted = info.seekable != 0;
    if (counted && static_cast<std::uint64_t>(info.frames) * channels > kMaxInputSamples)
        throw tooLong();

    Audio audio;
    audio.sampleRate = info.samplerate;
    audio.channels.resize(channels);
    if (counted)
        for (auto& channel : audio.channels)
            channel.reserve(static_cast<std::size_t>(info.frames));
    std::vector<float> block(kReadFrames * channels);
    std::uint64_t frames = 0;
    for (;;)
    {
        stopIfInterrupted();
        const sf_count_t got = sf_readf_float(file.get(), block.data(), kReadFrames);
        if (got <= 0)
            break;
        const auto at = static_cast<std::size_t>(frames);
        frames += static_cast<std::uint64_t>(got);
        if (frames * channels > kMaxInputSamples)
            throw tooLong();
        for (std::size_t c = 0; c < channels; ++c)
        {
            auto& channel = audio.channels[c];
            channel.resize(static_cast<std::size_t>(frames));
            for (std::size_t frame = 0; frame < static_cast<std::size_t>(got); ++frame)
                channel[at + frame] = block[frame * channels + c];
        }
    }
    if (counted && frames != static_cast<std::uint64_t>(info.frames))
        throw ToolError("the audio file " + path + " ends early: " + std::to_string(frames) + " of " +
                        std::to_string(info.frames) + " frames");
    return audio;
}

void writeAudio(const std::string& path, const Audio& audio)
{
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = static_cast<int>(audio.channels.size());
    info.format = formatFor(path);
    if (info.format == 0)
        checkAudioExtension(path);
    SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file)
        throw ToolError("cannot write the audio file " + path + ": " + sf_strerror(nullptr));
    // Integer formats clip samples beyond full scale instead of wrapping them.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // No PEAK chunk: it carries a time stamp, and equal renders should give equal files.
    sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // A fixed-point format has no NaN or Inf, and libsndfile's conversion gives no defined
    // value for them: such a sample is written as silence.
    const bool finiteOnly = !keepsEveryValue(path);
    const std::size_t frames = audio.frames();
    std::vector<float> interleaved(frames * audio.channels.size());
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (std::size_t c = 0; c < audio.channels.size(); ++c)
        {
            const float sample = audio.channels[c][frame];
            interleaved[frame * audio.channels.size() + c] =
                finiteOnly && !std::isfinite(sample) ? 0.0f : sample;
        }
    if (sf_writef_float(file.get(), interleaved.data(), static_cast<sf_count_t>(frames)) !=
        static_cast<sf_count_t>(frames))
        throw ToolError("cannot write the audio file " + path + ": " + sf_strerror(file.get()));
}

} // namespace aaxtool
