/*
 * Drives a plug-in instance over a whole recording in equal blocks and collects what it puts out.
 * The input is first fitted to the layout's channel count. For each block, render() then fills the
 * instance's buffers, hands over the MIDI events that have fallen due, moves the transport and
 * only then makes the render call, which works on what the instance holds by then. The loop
 * carries two things from block to block: the position in the audio and the index of the next MIDI
 * event.
 */
#include "Renderer.h"

#include "Interruption.h"
#include "ToolError.h"

#include <chrono>
#include <cmath>

namespace aaxtool
{
namespace
{

constexpr double kTicksPerQuarter = 960000.0;

std::vector<std::vector<float>> layoutInputs(const Audio& audio, Layout layout)
{
    const auto& channels = audio.channels;
    // render() has refused empty and wider inputs before it calls this, so channels[0] exists and
    // a second channel is the last one.
    if (inputChannels(layout) == 2)
        return {channels[0], channels.size() > 1 ? channels[1] : channels[0]};
    if (channels.size() == 1)
        return {channels[0]};
    // The mean keeps the level within that of the two channels: 0.5 and 0.25 give 0.375, where a
    // sum would give 0.75.
    std::vector<float> mean(audio.frames());
    for (std::size_t i = 0; i < mean.size(); ++i)
        mean[i] = 0.5f * (channels[0][i] + channels[1][i]);
    return {mean};
}

} // namespace

int inputChannels(Layout layout)
{
    return layout == Layout::Stereo ? 2 : 1;
}

int outputChannels(Layout layout)
{
    return layout == Layout::Mono ? 1 : 2;
}

int64_t ticksAt(int64_t sample, double sampleRate, double tempo)
{
    // One second at 120 quarters a minute is two quarters: sample 48000 at 48000 Hz gives 1 * 120
    // / 60 * 960000 = 1920000 ticks. The value is worked out from the absolute position each time,
    // so rounding never adds up over the blocks.
    return std::llround(static_cast<double>(sample) / sampleRate * tempo / 60.0 * kTicksPerQuarter);
}

RenderResult render(aaxhost::Instance& instance, const Audio& audio, const RenderSettings& settings,
                    Progress& progress)
{
    if (audio.channels.empty() || audio.channels.size() > 2)
        throw ToolError("the plug-in takes 1 or 2 channels; the input has " +
                        std::to_string(audio.channels.size()));
    RenderResult result;
    result.input.sampleRate = result.output.sampleRate = audio.sampleRate;
    result.input.channels = layoutInputs(audio, settings.layout);
    const auto frames = static_cast<int64_t>(audio.frames());
    result.output.channels.assign(static_cast<std::size_t>(outputChannels(settings.layout)),
                                  std::vector<float>(static_cast<std::size_t>(frames)));

    const int64_t blockSize = settings.blockSize;
    const auto blockFrames = static_cast<std::size_t>(blockSize);
    // Runs on across the blocks, so that an event is sent once. The events must be sorted by time,
    // because the loop below stops at the first one that is not yet due.
    std::size_t nextEvent = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int64_t start = 0; start < frames; start += blockSize)
    {
        stopIfInterrupted();
        if (settings.beforeBlock)
            settings.beforeBlock(result.blocks);
        // The input's frames in this block; the rest of the last block is silence.
        const int64_t length = std::min<int64_t>(blockSize, frames - start);
        const auto count = static_cast<std::size_t>(length);
        for (std::size_t c = 0; c < result.input.channels.size(); ++c)
        {
            const auto* from = result.input.channels[c].data() + start;
            auto& input = instance.inputs()[c];
            // Clearing the full block first wipes the previous block's samples and leaves the
            // silence behind a short last block: 1000 frames in blocks of 512 end with 488 samples
            // and 24 zeros.
            input.assign(blockFrames, 0.0f);
            std::copy(from, from + count, input.begin());
        }
        for (auto& output : instance.outputs())
            output.assign(blockFrames, 0.0f);

        std::vector<AAX_CMidiPacket> packets;
        for (; nextEvent < settings.midi.size(); ++nextEvent)
        {
            const auto& event = settings.midi[nextEvent];
            const auto sample = std::llround(event.seconds * audio.sampleRate);
            // The event stays for a later block. With blocks of 512, one at sample 600 is held
            // back in the first and goes out in the second with timestamp 88.
            if (sample >= start + length)
                break;
            AAX_CMidiPacket packet{};
            packet.mTimestamp = static_cast<uint32_t>(std::max<int64_t>(sample - start, 0));
            packet.mLength = event.length;
            for (std::size_t i = 0; i < event.bytes.size(); ++i)
                packet.mData[i] = event.bytes[i];
            packets.push_back(packet);
        }
        instance.setMidi(std::move(packets));

        // The state is read, changed and set again, so that the fields not named here keep their
        // values.
        auto transport = instance.transport()->state();
        transport.playing = true;
        transport.tempo = settings.tempo;
        transport.samplePosition = start;
        transport.tickPosition = ticksAt(start, audio.sampleRate, settings.tempo);
        instance.transport()->setState(transport);

        const auto status = instance.render(static_cast<int32_t>(blockSize));
        if (!status)
            throw ToolError("rendering block " + std::to_string(result.blocks) +
                            " failed: " + status.message());
        for (std::size_t c = 0; c < result.output.channels.size(); ++c)
            std::copy(instance.outputs()[c].begin(), instance.outputs()[c].begin() + length,
                      result.output.channels[c].begin() + start);
        result.paddedFrames = blockSize - length;
        ++result.blocks;
        if (result.blocks % 64 == 0)
            progress.update("rendering " + std::to_string(100 * (start + length) / frames) + " %");
    }
    result.midiEvents = nextEvent;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    progress.finish();
    return result;
}

} // namespace aaxtool
