/*
 * Compares two audio files sample by sample and gathers, for each channel, how many samples
 * differ, where they first do, and the peak and squared sum of the differences. compareAudio
 * refuses unequal rates or channel counts, then reads both files in step, block by block, so
 * neither is held whole. compareSamples adds each pair to its channel's record, and the
 * AudioDifference methods derive totals, RMS and the earliest difference from those records on
 * each call.
 */
#include "AudioDifference.h"

#include "ToolError.h"

#include <algorithm>
#include <cmath>

namespace aaxtool
{
namespace
{

// Also the end-of-file test in compareAudio: a block with fewer frames than this is a file's last.
constexpr std::size_t kBlockFrames = 8192;

// A stream may hand out fewer frames than asked before its end: fills the block unless the file ends.
std::size_t readBlock(AudioReader& reader, std::vector<float>& block, std::vector<float>& piece)
{
    const std::size_t channels = reader.channelCount();
    block.resize(kBlockFrames * channels);
    std::size_t filled = 0;
    while (filled < kBlockFrames)
    {
        // Asking only for what is missing keeps the copy inside the block: after 5000 frames the
        // next request is for 3192.
        const std::size_t got = reader.read(piece, kBlockFrames - filled);
        if (got == 0)
            break;
        std::copy(piece.begin(), piece.end(), block.begin() + static_cast<long>(filled * channels));
        filled += got;
    }
    block.resize(filled * channels);
    return filled;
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
    if (!channel.first)
        channel.first = FirstDifference{frame, a, b};
    // In double, even the largest finite floats of opposite sign subtract without overflow, so a
    // non-finite difference means that a sample was NaN or infinite.
    const double difference = static_cast<double>(a) - static_cast<double>(b);
    if (!std::isfinite(difference))
    {
        // Counted in differing as well, but kept out of peak and sumSquares, which one NaN or
        // infinity would spoil.
        ++channel.nonFinite;
        return;
    }
    channel.peak = std::max(channel.peak, std::fabs(difference));
    channel.sumSquares += difference * difference;
}

AudioSide sideOf(const AudioReader& reader)
{
    return {reader.path(), reader.sampleRate(), reader.channelCount(), reader.framesRead()};
}

} // namespace

double AudioDifference::peak() const
{
    double result = 0.0;
    for (const auto& channel : channels)
        result = std::max(result, channel.peak);
    return result;
}

// Divides by every compared frame, equal ones included: a single difference of 0.5 in 100 frames
// gives sqrt(0.25 / 100) = 0.05. The index is not checked and must be below channels.size().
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

std::optional<std::pair<std::size_t, FirstDifference>> AudioDifference::first() const
{
    std::optional<std::pair<std::size_t, FirstDifference>> earliest;
    // The strict comparison keeps the lowest channel when several first differ at the same frame.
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
    if (readerA.channelCount() != readerB.channelCount())
        throw ToolError("cannot compare " + a + " (" + std::to_string(readerA.channelCount()) +
                        " channels) with " + b + " (" + std::to_string(readerB.channelCount()) +
                        " channels): their channel counts differ");
    const std::size_t channels = readerA.channelCount();

    AudioDifference result;
    result.ignoreLength = ignoreLength;
    result.channels.resize(channels);
    std::vector<float> blockA, blockB, piece;
    bool endA = false, endB = false;
    while (!endA || !endB)
    {
        const std::size_t gotA = endA ? 0 : readBlock(readerA, blockA, piece);
        const std::size_t gotB = endB ? 0 : readBlock(readerB, blockB, piece);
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
        // The sink gets interleaved samples in buffers the next pass reuses, so it must copy what
        // it wants to keep.
        if (sink && frames > 0)
            sink(channels, blockA.data(), blockB.data(), frames);
        // Grows only after the block, because it is the base of the frame numbers above: frame 10
        // of the second block is 8192 + 10 = 8202.
        result.comparedFrames += frames;
    }
    // Taken after the loop, which reads both files to their end even with ignoreLength, so
    // framesRead is by now each file's full length.
    result.a = sideOf(readerA);
    result.b = sideOf(readerB);
    return result;
}

} // namespace aaxtool
