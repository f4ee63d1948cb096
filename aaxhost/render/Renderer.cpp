/*
 * Streams audio through a plug-in instance in blocks of one size and hands each block to a
 * handler, with the bounds of the parts worth keeping. renderStream runs the loop: it reads the
 * source, finds its end, fills the inputs, clears the outputs, and lets BlockPlayer send MIDI and
 * transport and make the render call. The handler must take what it needs before the next pass
 * refills the same buffers. Positions count frames on the plug-in's time line, where the output
 * lags the input by the latency. render uses this loop to collect a whole result in memory.
 */
#include "aaxhost/render/Renderer.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/render/SongTransport.h"
#include "aaxhost/system/Interruption.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace aaxtool
{
namespace
{

// The block loop's state between blocks: what the host sends before each block and how it calls
// the plug-in. step() is the one place where a block is prepared and played.
class BlockPlayer
{
public:
    // Keeps references to the instance and the settings, so both must outlive the player. Blocks
    // must be played in ascending order, since nextEvent only moves forward.
    BlockPlayer(aaxhost::Instance& instance, const RenderSettings& settings, double sampleRate)
        : instance(instance), settings(settings), sampleRate(sampleRate)
    {
    }

    // Plays the block that starts at `start`: the MIDI events from `start` up to `end` (at most
    // the block's end; none at or after the end of the output), the transport at `start` along the
    // tempo map, the per-block call (automation, the validator's changes), then the host's render
    // call over the whole block.
    void step(int64_t start, int64_t end, long index)
    {
        std::vector<AAX_CMidiPacket> packets;
        // Relies on events sorted by time: the loop stops at the first one at or after `end` and
        // leaves it for a later block.
        for (; nextEvent < settings.midi.size(); ++nextEvent)
        {
            const auto& event = settings.midi[nextEvent];
            // Rounds to the nearest sample. At 48000 Hz an event at 0.0107 s lands on sample 514,
            // which is offset 2 in a block starting at 512.
            const auto sample = std::llround(event.seconds * sampleRate);
            if (sample >= end)
                break;
            AAX_CMidiPacket packet{};
            // The timestamp is unsigned, so an event before the block's start would wrap to a huge
            // offset; it is placed at 0 instead.
            packet.mTimestamp = static_cast<uint32_t>(std::max<int64_t>(sample - start, 0));
            packet.mLength = event.length;
            for (std::size_t i = 0; i < event.bytes.size(); ++i)
                packet.mData[i] = event.bytes[i];
            packets.push_back(packet);
        }
        instance.setMidi(std::move(packets));

        // The current state is read, adjusted and written back, so fields that placeTransport does
        // not touch keep their values.
        auto transport = instance.transport()->state();
        placeTransport(transport, settings.tempoMap, start, static_cast<int>(sampleRate));
        instance.transport()->setState(transport);
        if (settings.beforeBlock)
            settings.beforeBlock(start, end - start);

        // The call covers the full block even when less of it is kept, so the plug-in sees one
        // constant block size.
        const auto status = instance.render(static_cast<int32_t>(settings.blockSize));
        if (!status)
            throw ToolError("rendering block " + std::to_string(index) + " failed: " + status.message());
    }

    // The index equals the number sent, because it advances only past events that were put into a
    // packet.
    std::size_t eventsSent() const { return nextEvent; }

private:
    aaxhost::Instance& instance;
    const RenderSettings& settings;
    double sampleRate;
    std::size_t nextEvent = 0;
};

// The source's channels into the layout's inputs: a mono layout takes the mean of two channels, a
// stereo layout feeds one channel to both inputs.
void fillInputs(std::vector<std::vector<float>>& inputs, const std::vector<std::vector<float>>& source,
                std::size_t frames, std::size_t blockSize)
{
    for (std::size_t c = 0; c < inputs.size(); ++c)
    {
        auto& input = inputs[c];
        input.resize(blockSize);
        // Halving the sum keeps two full-scale channels at 1.0 instead of 2.0.
        if (inputs.size() == 1 && source.size() == 2)
            for (std::size_t i = 0; i < frames; ++i)
                input[i] = 0.5f * (source[0][i] + source[1][i]);
        else
        {
            // A missing channel repeats the last one: with one source channel, input 1 reads
            // channel 0. The source must have at least one channel, which renderStream checks
            // first.
            const auto& from = source[std::min(c, source.size() - 1)];
            std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(frames), input.begin());
        }
        // Silence after the source's end.
        std::fill(input.begin() + static_cast<std::ptrdiff_t>(frames), input.end(), 0.0f);
    }
}

std::string progressText(int64_t done, int64_t total, int sampleRate)
{
    char text[64];
    // A total of 0 means the length is unknown, so the time done is shown instead. The percentage
    // is cut, not rounded: 2 of 3 gives 66.
    if (total > 0)
        std::snprintf(text, sizeof(text), "rendering %d %%", static_cast<int>(100 * done / total));
    else
        std::snprintf(text, sizeof(text), "rendering %.1f s", static_cast<double>(done) / sampleRate);
    return text;
}

} // namespace

int inputChannels(Layout layout)
{
    return layout == Layout::Stereo ? 2 : 1;
}

// A layout that is neither Mono nor Stereo therefore counts as one input and two outputs.
int outputChannels(Layout layout)
{
    return layout == Layout::Mono ? 1 : 2;
}

RenderTotals renderStream(aaxhost::Instance& instance, AudioSource& source, const RenderSettings& settings,
                          const std::function<void(const RenderedBlock&)>& handler, Progress& progress)
{
    if (source.channels() < 1 || source.channels() > 2)
        throw ToolError("the plug-in takes 1 or 2 channels; the input has " +
                        std::to_string(source.channels()));
    const int64_t blockSize = settings.blockSize;
    const auto blockFrames = static_cast<std::size_t>(blockSize);
    const int64_t latency = settings.latencyFrames;
    std::vector<std::vector<float>> staged(static_cast<std::size_t>(source.channels()),
                                           std::vector<float>(blockFrames));
    const auto announced = source.frames();
    // Includes the latency because the loop runs that much longer; 0 tells progressText that the
    // source gave no length.
    const int64_t expected = announced ? *announced + settings.tailFrames + latency : 0;

    RenderTotals totals;
    BlockPlayer player(instance, settings, source.sampleRate());
    int64_t sourceEnd = -1; // known once the source has ended
    std::string shownProgress;
    const auto started = std::chrono::steady_clock::now();
    for (int64_t start = 0;; start += blockSize)
    {
        stopIfInterrupted();
        std::size_t fromSource = 0;
        if (sourceEnd < 0)
        {
            fromSource = source.read(staged, blockFrames);
            // A short read marks the end, and the source is not read again. If 1024 frames fill
            // two blocks of 512 exactly, the end shows only when the third read returns 0.
            if (fromSource < blockFrames)
                sourceEnd = start + static_cast<int64_t>(fromSource);
        }
        // The output ends after the input and its tail; the plug-in's time, the latency later.
        const int64_t outputEnd = sourceEnd < 0 ? -1 : sourceEnd + settings.tailFrames;
        // With 1000 input frames, a tail of 200, a latency of 64 and blocks of 512, the output
        // ends at 1200 and the loop at 1264. The third block then holds 240 frames.
        const int64_t end =
            sourceEnd < 0 ? start + blockSize : std::min(start + blockSize, outputEnd + latency);
        if (end <= start)
            break;
        fillInputs(instance.inputs(), staged, fromSource, blockFrames);
        // Cleared each time so that samples the plug-in does not write are silence, not leftovers
        // of the previous block.
        for (auto& output : instance.outputs())
            output.assign(blockFrames, 0.0f);
        // The limit at the output's end keeps MIDI out of the extra frames that only flush the
        // latency.
        player.step(start, outputEnd < 0 ? end : std::min(end, outputEnd), totals.blocks);

        const auto length = static_cast<std::size_t>(end - start);
        const int64_t spanEnd = outputEnd < 0 ? end : std::min(end, outputEnd);
        // Skips the first `latency` frames the plug-in produces. In the example above the blocks
        // yield 448, 512 and 240 frames, 1200 in all. A block lying wholly within the latency
        // yields none.
        const int64_t outputFrom = std::min(std::max(start, latency), end);
        const RenderedBlock block{start,
                                  length,
                                  instance.inputs(),
                                  instance.outputs(),
                                  fromSource,
                                  static_cast<std::size_t>(std::max<int64_t>(spanEnd - start, 0)),
                                  static_cast<std::size_t>(outputFrom - start),
                                  static_cast<std::size_t>(std::max<int64_t>(end - outputFrom, 0)),
                                  outputFrom - latency};
        handler(block);
        totals.outputFrames += static_cast<int64_t>(block.outputCount);
        // Overwritten by each block, so the last one's padding remains.
        totals.paddedFrames = blockSize - static_cast<int64_t>(length);
        ++totals.blocks;
        // Updates at most every 64 blocks, and only when the text has changed.
        if (progress.shown() && totals.blocks % 64 == 0)
        {
            auto text = progressText(end, expected, source.sampleRate());
            if (text != shownProgress)
                progress.update(shownProgress = std::move(text));
        }
    }
    totals.sourceFrames = std::max<int64_t>(sourceEnd, 0);
    totals.midiEvents = player.eventsSent();
    // The time includes reading the source and the handler's work, not just the plug-in's.
    totals.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    progress.finish();
    return totals;
}

RenderResult render(aaxhost::Instance& instance, const Audio& audio, const RenderSettings& settings,
                    Progress& progress)
{
    MemorySource source(audio);
    RenderResult result;
    result.input.sampleRate = result.output.sampleRate = audio.sampleRate;
    // The layout in the settings must fit the instance, because the handler below indexes the
    // instance's buffers by these channel counts.
    result.input.channels.resize(static_cast<std::size_t>(inputChannels(settings.layout)));
    result.output.channels.resize(static_cast<std::size_t>(outputChannels(settings.layout)));
    const auto totals = renderStream(
        instance, source, settings,
        [&](const RenderedBlock& block)
        {
            // The input is kept up to the end of the tail, so it comes out as long as the output,
            // with the latency already removed from the latter.
            for (std::size_t c = 0; c < result.input.channels.size(); ++c)
                result.input.channels[c].insert(result.input.channels[c].end(), block.inputs[c].begin(),
                                                block.inputs[c].begin() +
                                                    static_cast<std::ptrdiff_t>(block.spanFrames));
            for (std::size_t c = 0; c < result.output.channels.size(); ++c)
            {
                const auto from = block.outputs[c].begin() + static_cast<std::ptrdiff_t>(block.outputOffset);
                result.output.channels[c].insert(result.output.channels[c].end(), from,
                                                 from + static_cast<std::ptrdiff_t>(block.outputCount));
            }
        },
        progress);
    result.blocks = totals.blocks;
    result.paddedFrames = totals.paddedFrames;
    result.midiEvents = totals.midiEvents;
    result.wallSeconds = totals.wallSeconds;
    return result;
}

} // namespace aaxtool
