#include "aaxhost/audio/AudioWriter.h"

#include "aaxhost/base/ToolError.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace aaxtool
{

AudioWriter::AudioWriter(const std::string& path_, const AudioFormat& format_, int sampleRate, int channels)
    : path(path_), format(format_), channelCount(static_cast<std::size_t>(channels))
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format.sndfileFormat;
    file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        throw ToolError("cannot write the audio file " + path + ": " + sf_strerror(nullptr));
    // Integer formats clip samples beyond full scale instead of wrapping them.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // No PEAK chunk: it carries a time stamp, and equal renders should give equal files.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

AudioWriter::~AudioWriter()
{
    if (file != nullptr)
        sf_close(file);
}

void AudioWriter::write(const std::vector<std::vector<float>>& channels, std::size_t offset,
                        std::size_t count)
{
    // A fixed-point format has no NaN or Inf, and libsndfile's conversion gives no defined value
    // for them: such a sample is written as silence.
    const bool finiteOnly = !format.keepsEveryValue;
    interleaved.resize(kFileFrames * channelCount);
    for (std::size_t done = 0; done < count;)
    {
        const std::size_t taken = std::min(count - done, kFileFrames - held);
        for (std::size_t c = 0; c < channelCount; ++c)
        {
            const float* from = channels[c].data() + offset + done;
            float* to = interleaved.data() + held * channelCount + c;
            if (finiteOnly)
                for (std::size_t frame = 0; frame < taken; ++frame)
                    to[frame * channelCount] = std::isfinite(from[frame]) ? from[frame] : 0.0f;
            else
                for (std::size_t frame = 0; frame < taken; ++frame)
                    to[frame * channelCount] = from[frame];
        }
        held += taken;
        done += taken;
        if (held == kFileFrames)
            flush();
    }
}

void AudioWriter::flush()
{
    if (held == 0)
        return;
    const auto frames = static_cast<sf_count_t>(held);
    held = 0;
    if (sf_writef_float(file, interleaved.data(), frames) != frames)
        throw ToolError("cannot write the audio file " + path + ": " + sf_strerror(file));
}

void AudioWriter::close()
{
    if (file == nullptr)
        return;
    flush();
    sf_write_sync(file);
    const int error = sf_error(file);
    const std::string reason = sf_strerror(file);
    const int closed = sf_close(file);
    file = nullptr;
    if (error != SF_ERR_NO_ERROR || closed != 0)
        throw ToolError("cannot write the audio file " + path + ": " + reason);
}

} // namespace aaxtool
