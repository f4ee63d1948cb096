/*
 * Reads audio through libsndfile into an interleaved buffer and hands it out as separate channels.
 * The constructor opens the file and settles rate, channel count and, where the input can be
 * sought, the announced length. After that read() drains the buffer and calls refill() whenever it
 * is empty, so the caller's block size is independent of the size of the file reads. The length
 * cap is checked on opening and again while reading, since a stream has no announced length to
 * check.
 */
#include "aaxhost/audio/AudioReader.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/StandardStreams.h"
#include "aaxhost/system/Interruption.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>

namespace aaxtool
{
namespace
{

ToolError tooLong(const std::string& path)
{
    return ToolError("the audio file " + path + " is too long: more than " +
                     std::to_string(kMaxInputSamples) + " samples");
}

} // namespace

AudioReader::AudioReader(const std::string& path_) : path(path_)
{
    SF_INFO info{};
    if (isStandardStream(path))
    {
        path = "(standard input)";
        // SF_FALSE leaves descriptor 0 open when sf_close() runs, as the reader did not open it.
        file = sf_open_fd(0, SFM_READ, &info, SF_FALSE);
        if (file == nullptr)
            throw ToolError("cannot read the audio file " + path + ": " + sf_strerror(nullptr));
    }
    else
    {
        std::error_code error;
        if (!std::filesystem::exists(path, error))
            throw ToolError("the audio file " + path + " does not exist");
        if (std::filesystem::is_directory(path, error))
            throw ToolError("cannot read the audio file " + path + ": it is a folder, not a file");
        file = sf_open(path.c_str(), SFM_READ, &info);
        if (file == nullptr)
            throw ToolError("cannot read the audio file " + path + ": " + sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.samplerate < 1)
    {
        // A constructor that throws never gets its destructor run, so the file has to be closed
        // here and at the cap check below.
        sf_close(file);
        throw ToolError("the audio file " + path + " has no channels or no sample rate");
    }
    rate = info.samplerate;
    channelCount = info.channels;
    // A stream (a pipe, a FIFO) announces no length, or one it need not keep: only a file that can
    // be sought is held to its count.
    if (info.seekable != 0)
    {
        announced = static_cast<int64_t>(info.frames);
        // Dividing the cap, instead of multiplying the frame count, cannot overflow on a huge
        // count in a header. For stereo the limit is 268435456 frames.
        if (*announced > kMaxInputSamples / channelCount)
        {
            sf_close(file);
            throw tooLong(path);
        }
    }
}

AudioReader::~AudioReader()
{
    sf_close(file);
}

std::size_t AudioReader::read(std::vector<std::vector<float>>& into, std::size_t count)
{
    const auto channels = static_cast<std::size_t>(channelCount);
    std::size_t got = 0;
    while (got < count)
    {
        if (next == held)
        {
            if (ended)
                break;
            refill();
            if (held == 0)
                break;
        }
        const std::size_t taken = std::min(count - got, held - next);
        // `consumed` is updated only after the loop, so the frames already taken in this call are
        // added to it here.
        if (consumed + static_cast<int64_t>(got + taken) > kMaxInputSamples / channelCount)
            throw tooLong(path);
        for (std::size_t c = 0; c < channels; ++c)
        {
            // In stereo with `next` at 3, channel 1 starts at index 7 and continues at 9, 11 and
            // so on.
            const float* from = interleaved.data() + next * channels + c;
            float* to = into[c].data() + got;
            for (std::size_t frame = 0; frame < taken; ++frame)
                to[frame] = from[frame * channels];
        }
        next += taken;
        got += taken;
    }
    consumed += static_cast<int64_t>(got);
    // Once all announced frames are handed out the two counts match, so a further call returns 0
    // instead of failing.
    if (got < count && announced && consumed != *announced)
        throw ToolError("the audio file " + path + " ends early: " + std::to_string(consumed) + " of " +
                        std::to_string(*announced) + " frames");
    return got;
}

void AudioReader::refill()
{
    const auto channels = static_cast<std::size_t>(channelCount);
    interleaved.resize(kFileFrames * channels);
    next = held = 0;
    // A pipe may hand out fewer frames than asked before its end.
    while (held < kFileFrames)
    {
        stopIfInterrupted();
        const sf_count_t read = sf_readf_float(file, interleaved.data() + held * channels,
                                               static_cast<sf_count_t>(kFileFrames - held));
        // Frames read before the end stay in the buffer: read() hands them out first and looks at
        // `ended` only when it needs more.
        if (read <= 0)
        {
            ended = true;
            break;
        }
        held += static_cast<std::size_t>(read);
    }
}

} // namespace aaxtool
