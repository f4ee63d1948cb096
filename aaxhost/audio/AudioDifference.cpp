/*
 * Compares two audio files sample by sample and gathers, for each channel, how many samples
 * differ, where the first difference lies and how large the differences are. compareAudio opens
 * both files, rejects unequal sample rates or channel counts, then reads them in step, one
 * interleaved block at a time. Each pair of samples goes through compareSamples, which updates the
 * running figures of its channel. The AudioDifference methods reduce those figures to totals, so
 * they are meant for the finished result.
 */
#include "aaxhost/audio/AudioDifference.h"

#include "aaxhost/base/ToolError.h"

#include <algorithm>
#include <cmath>

namespace aaxtool
{
namespace
{

constexpr std::size_t kBlockFrames = 8192;

// A block of frames, interleaved; fewer than a block only at the file's end.
std::size_t readBlock(AudioReader& reader, std::vector<float>& block, std::vector<std::vector<float>>& piece)
{
    const auto channels = static_cast<std::size_t>(reader.channels());
    piece.resize(channels);
    // The reader delivers one vector per channel, and each needs room for a full block before the
    // read.
    for (auto& channel : piece)
        channel.resize(kBlockFrames);
    const std::size_t got = reader.read(piece, kBlockFrames);
    // Sized to the frames actually read. In stereo, frame 3 of channel 1 then lands at index 3 * 2
    // + 1 = 7.
    block.resize(got * channels);
    for (std::size_t frame = 0; frame < got; ++frame)
        for (std::size_t c = 0; c < channels; ++c)
            block[frame * channels + c] = piece[c][frame];
    return got;
}

// Equal values are no difference (0.0 and -0.0 included), and neither are two NaNs or two
// infinities of one sign: each file holds the same thing there.
bool sameSample(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void compareSamples(ChannelDifference& channel, std::uint64_t frame, float a, float b)
{
    if (sameSample(a, b))
        return;
    ++channel.differing;
    // Kept once and not replaced. This is the channel's earliest difference because compareAudio
    // passes frames in ascending order.
    if (!channel.first)
        channel.first = FirstDifference{frame, a, b};
    // In double, the difference of two finite floats cannot overflow, so a non-finite result means
    // that a sample was itself NaN or infinite. Such a pair counts as differing but stays out of
    // peak and sumSquares, which it would otherwise spoil for good.
    const double difference = static_cast<double>(a) - static_cast<double>(b);
    if (!std::isfinite(difference))
    {
        ++channel.nonFinite;
        return;
    }
    channel.peak = std::max(channel.peak, std::fabs(difference));
    channel.sumSquares += difference * difference;
}

// Call this after reading has finished, since framesRead is taken as the file's length.
AudioSide sideOf(const AudioReader& reader)
{
    return {reader.filePath(), reader.sampleRate(), static_cast<std::size_t>(reader.channels()),
            static_cast<std::uint64_t>(reader.framesRead())};
}

} // namespace

double AudioDifference::peak() const
{
    double result = 0.0;
    for (const auto& channel : channels)
        result = std::max(result, channel.peak);
    return result;
}

// Divides by the compared frames, not the differing ones: a single difference of 0.5 in 4 frames
// gives sqrt(0.25 / 4) = 0.25. With nothing compared the result is 0. The channel index is not
// checked.
double AudioDifference::rms(std::size_t channel) const
{
    return comparedFrames > 0 ? std::sqrt(channels[channel].sumSquares / static_cast<double>(comparedFrames))
                              : 0.0;
}

std::uint64_t AudioDifference::differing() const
{
    std::uint64_t count = 0;
    for (const auto& channel : channels)
        count += channel.differing;
    return count;
}

std::uint64_t AudioDifference::nonFinite() const
{
    std::uint64_t count = 0;
    for (const auto& channel : channels)
        count += channel.nonFinite;
    return count;
}

// The strict comparison settles ties for the lower channel: if channels 0 and 1 both first differ
// at frame 500, channel 0 is returned. Empty when no channel differs.
std::optional<std::pair<std::size_t, FirstDifference>> AudioDifference::first() const
{
    std::optional<std::pair<std::size_t, FirstDifference>> earliest;
    for (std::size_t c = 0; c < channels.size(); ++c)
        if (channels[c].first && (!earliest || channels[c].first->frame < earliest->second.frame))
            earliest = std::make_pair(c, *channels[c].first);
    return earliest;
}

bool AudioDifference::identical() const
{
    return differing() == 0 && (ignoreLength || !lengthDiffers());
}

AudioDifference compareAudio(const std::string& a, const std::string& b, bool ignoreLength,
                             const BlockSink& sink)
{
    AudioReader readerA(a);
    AudioReader readerB(b);
    if (readerA.sampleRate() != readerB.sampleRate())
        throw ToolError("cannot compare " + a + " (" + std::to_string(readerA.sampleRate()) + " Hz) with " +
                        b + " (" + std::to_string(readerB.sampleRate()) +
                        " Hz): their sample rates differ, so their samples are not the same moments");
    if (static_cast<std::size_t>(readerA.channels()) != static_cast<std::size_t>(readerB.channels()))
        throw ToolError("cannot compare " + a + " (" +
                        std::to_string(static_cast<std::size_t>(readerA.channels())) + " channels) with " +
                        b + " (" + std::to_string(static_cast<std::size_t>(readerB.channels())) +
                        " channels): their channel counts differ");
    const std::size_t channels = static_cast<std::size_t>(readerA.channels());

    AudioDifference result;
    result.ignoreLength = ignoreLength;
    result.channels.resize(channels);
    std::vector<float> blockA, blockB;
    std::vector<std::vector<float>> piece;
    bool endA = false, endB = false;
    while (!endA || !endB)
    {
        const std::size_t gotA = endA ? 0 : readBlock(readerA, blockA, piece);
        const std::size_t gotB = endB ? 0 : readBlock(readerB, blockB, piece);
        // A short read marks the end. A file of exactly 16384 frames therefore takes a third read,
        // which returns 0.
        endA = endA || gotA < kBlockFrames;
        endB = endB || gotB < kBlockFrames;
        // Past the shorter file's end its side is silence; with ignoreLength those frames are only
        // counted, as part of the longer file's length.
        const std::size_t frames = ignoreLength ? std::min(gotA, gotB) : std::max(gotA, gotB);
        blockA.resize(std::max(gotA, frames) * channels, 0.0f);
        blockB.resize(std::max(gotB, frames) * channels, 0.0f);
        for (std::size_t frame = 0; frame < frames; ++frame)
            for (std::size_t c = 0; c < channels; ++c)
                compareSamples(result.channels[c], result.comparedFrames + frame,
                               blockA[frame * channels + c], blockB[frame * channels + c]);
        // The pointers are good for this call only, because the next pass reuses both vectors; a
        // sink must copy what it wants to keep.
        if (sink && frames > 0)
            sink(channels, blockA.data(), blockB.data(), frames);
        // Also the base of the frame numbers above, so it grows only after the block is compared:
        // frame 5 of the second full block is 8192 + 5 = 8197.
        result.comparedFrames += frames;
    }
    result.a = sideOf(readerA);
    result.b = sideOf(readerB);
    return result;
}

} // namespace aaxtool
