#include "AudioFile.h"

#include "ToolError.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

namespace aaxtool
{
namespace
{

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
    SF_INFO info{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file)
        throw ToolError("cannot read the audio file " + path + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1)
        throw ToolError("the audio file " + path + " has no channels or no sample rate");
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) *
                                   static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(file.get(), interleaved.data(), info.frames);
    if (read != info.frames)
        throw ToolError("the audio file " + path + " ends early: " + std::to_string(read) + " of " +
                        std::to_string(info.frames) + " frames");
    Audio audio;
    audio.sampleRate = info.samplerate;
    audio.channels.assign(static_cast<std::size_t>(info.channels),
                          std::vector<float>(static_cast<std::size_t>(info.frames)));
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(info.frames); ++frame)
        for (std::size_t c = 0; c < audio.channels.size(); ++c)
            audio.channels[c][frame] = interleaved[frame * audio.channels.size() + c];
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
