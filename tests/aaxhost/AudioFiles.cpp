/*
 * Writes and reads whole audio files through libsndfile and makes sine test material. In memory
 * each channel has its own vector while the library works on interleaved frames, so both
 * directions convert between the two. Failure shows in the result: false from the writer, no
 * channels from the reader.
 */
#include "AudioFiles.h"

#include "demo_core/Signals.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace
{

// AIFF and FLAC store 16-bit samples, so values read back are rounded; any other extension, or
// none, gives float WAV.
int formatOf(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".aif" || extension == ".aiff")
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    if (extension == ".flac")
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}

} // namespace

bool writeTestAudio(const std::string& path, const TestAudio& audio)
{
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = static_cast<int>(audio.channels.size());
    info.format = formatOf(path);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // The first channel sets the length, so no other channel may be shorter.
    const std::size_t frames = audio.channels.empty() ? 0 : audio.channels[0].size();
    std::vector<float> interleaved(frames * audio.channels.size());
    // Sample i of channel c goes to i * channels + c: in stereo, frame 3 of channel 1 lands at
    // index 7.
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < audio.channels.size(); ++c)
            interleaved[i * audio.channels.size() + c] = audio.channels[c][i];
    // Counts are in frames, not samples. A short write gives false, and the file is closed either
    // way.
    const bool written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames)) ==
                         static_cast<sf_count_t>(frames);
    sf_close(file);
    return written;
}

TestAudio readTestAudio(const std::string& path)
{
    TestAudio audio;
    // libsndfile expects the format field to be zero when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return audio;
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    audio.sampleRate = info.samplerate;
    audio.channels.assign(static_cast<std::size_t>(info.channels),
                          std::vector<float>(static_cast<std::size_t>(info.frames)));
    for (std::size_t i = 0; i < static_cast<std::size_t>(info.frames); ++i)
        for (std::size_t c = 0; c < audio.channels.size(); ++c)
            audio.channels[c][i] = interleaved[i * audio.channels.size() + c];
    return audio;
}

TestAudio sineAudio(int channels, double seconds)
{
    TestAudio audio;
    // The cast drops a fraction of a frame; 0.25 seconds at 48000 gives 12000 frames.
    for (int c = 0; c < channels; ++c)
        audio.channels.push_back(
            signals::sine(440.0, audio.sampleRate, static_cast<int>(seconds * audio.sampleRate), 0.5f));
    return audio;
}
