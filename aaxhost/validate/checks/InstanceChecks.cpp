/*
 * Checks what happens to instances over time and side by side: many made and released in turn, one
 * replaced by another at a new sample rate with its state carried over, and several rendered in
 * one call. The first compares counts of live objects, the second looks for bad output, and the
 * third compares samples with those of an instance rendered alone. Signals and random choices come
 * from the context's seed, so a failure can be repeated.
 */
#include "aaxhost/validate/checks/InstanceChecks.h"

#include "aaxhost/render/SongTransport.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/system/Interruption.h"
#include "aaxhost/validate/checks/CheckPlace.h"
#include "aaxhost/validate/checks/CheckSupport.h"
#include "host/Chunk.h"
#include "host/RefCounted.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace aaxtool
{
namespace
{

// 20 instances up to the default level, 20 more for each level above it.
int lifecycleRounds(int strictness)
{
    // One level above the default gives 40 rounds, two give 60; the max keeps lower levels at 20.
    return 20 + 20 * std::max(0, strictness - kDefaultStrictness);
}

// The signal through every instance at once, one processing call per block with all their
// contexts, as a host renders the instances of one plug-in together; answers each one's output.
std::vector<Audio> renderAtOnce(const std::vector<aaxhost::Instance*>& instances, const Audio& audio,
                                int blockSize)
{
    // Recorded before rendering starts, so the place is already noted if a block goes wrong.
    notePlace(std::to_string(audio.sampleRate) + " Hz, stereo, blocks of " + std::to_string(blockSize) +
              ", " + std::to_string(instances.size()) + " instances together");
    const auto frames = static_cast<int64_t>(audio.frames());
    std::vector<Audio> outputs(instances.size());
    for (auto& output : outputs)
    {
        output.sampleRate = audio.sampleRate;
        output.channels.assign(2, std::vector<float>(static_cast<std::size_t>(frames)));
    }
    const auto block = static_cast<std::size_t>(blockSize);
    for (int64_t start = 0; start < frames; start += blockSize)
    {
        stopIfInterrupted();
        // The last block may be short: with 1000 frames in blocks of 256 the fourth starts at 768
        // and has 232 frames. The call still gets a full block, its last 24 frames silent.
        const auto length = static_cast<std::size_t>(std::min<int64_t>(blockSize, frames - start));
        for (auto* instance : instances)
        {
            // Each instance gets the same input, notes and position. Otherwise a difference
            // between outputs would not show that the instances affect each other.
            for (std::size_t c = 0; c < 2; ++c)
            {
                auto& input = instance->inputs()[c];
                input.assign(block, 0.0f);
                std::copy_n(audio.channels[c].begin() + start, length, input.begin());
            }
            for (auto& output : instance->outputs())
                output.assign(block, 0.0f);
            std::vector<AAX_CMidiPacket> packets;
            // Just the phrase's events at exactly 0.0 s are sent, with the first block. Later
            // blocks hand over an empty list.
            if (start == 0)
                for (const auto& event : testPhrase(audio.seconds()))
                    if (event.seconds == 0.0)
                    {
                        AAX_CMidiPacket packet{};
                        packet.mLength = event.length;
                        std::copy(event.bytes.begin(), event.bytes.end(), packet.mData);
                        packets.push_back(packet);
                    }
            instance->setMidi(std::move(packets));
            // The state is read, moved to this block's start and written back, so the instance's
            // own tempo and other transport settings are kept.
            auto transport = instance->transport()->state();
            placeTransport(transport, TempoMap(transport.tempo), start, audio.sampleRate);
            instance->transport()->setState(transport);
        }
        // Called once per block, after the loop above has prepared each instance, because it
        // processes them all.
        check(aaxhost::Instance::renderTogether(instances, blockSize),
              "rendering the instances together failed");
        // Copies length frames, not a whole block, so the padding of a short last block stays out
        // and the output ends with the signal.
        for (std::size_t i = 0; i < instances.size(); ++i)
            for (std::size_t c = 0; c < 2; ++c)
                std::copy_n(instances[i]->outputs()[c].begin(), length,
                            outputs[i].channels[c].begin() + start);
    }
    return outputs;
}

} // namespace

// Makes, plays and releases one instance per round, cycling through the three layouts, and asks
// for the same number of live host objects after each. Counting every round instead of once at the
// end lets the failure name the instance that left something behind.
CheckResult lifecycleCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    // Taken after the session is open, so objects the session itself holds belong to the baseline
    // and do not look like leaks.
    const int32_t before = aaxhost::liveHostObjects();
    const int rounds = lifecycleRounds(context.strictness);
    for (int round = 0; round < rounds; ++round)
    {
        auto& instance = session.createInstance(kLayouts[round % 3], 48000.0f);
        const Audio audio = testSignal(48000, 0.02, context.seed);
        const auto result = renderSignal(instance, kLayouts[round % 3], audio, 256);
        const std::string bad = nonFiniteOutput(result, "instance " + std::to_string(round + 1) + "'s");
        if (!bad.empty())
        {
            keepAudio(context, "output", result.output);
            return fail(bad);
        }
        session.destroyInstance(instance);
        const int32_t now = aaxhost::liveHostObjects();
        if (now != before)
            return fail("live host objects " + std::to_string(before) + " -> " + std::to_string(now) +
                        " after instance " + std::to_string(round + 1));
    }
    // Asked while the session still holds the bundle, since the function is looked up in it, and
    // after the loop has destroyed its last instance. The check accepts 0 alone.
    const int32_t canUnload = session.host().bundle().symbol<ACFCanUnloadNowProc>(acfentry::kCanUnloadNow)(
        session.host().hostUnknown());
    if (canUnload != 0)
        return fail("ACFCanUnloadNow answers " + std::to_string(canUnload) + " with every instance released");
    return pass(std::to_string(rounds) + " instances created and released; live objects back to " +
                std::to_string(before) + ", ACFCanUnloadNow 0");
}

CheckResult rateBlockChangesCheck(const CheckContext& context)
{
    // An AAX host changes the sample rate by making a new instance and handing it the old one's
    // state; the block length may change from one block to the next.
    PluginSession session(context.plugin);
    // One generator serves both the order of the rates and the choice of block lengths. Adding a
    // draw anywhere changes each choice after it for a given seed.
    std::mt19937 random(context.seed);
    std::vector<int> rates = context.sampleRates;
    std::shuffle(rates.begin(), rates.end(), random);
    std::vector<aaxhost::Chunk> chunks;
    aaxhost::Instance* previous = nullptr;
    int pieces = 0;
    // With 5 block lengths this is 10 pieces per rate, times what stepsAbove gives for the
    // strictness.
    const int perRate = 2 * static_cast<int>(context.blockSizes.size()) * stepsAbove(context, 8);
    for (int rate : rates)
    {
        auto& instance = session.createInstance(Layout::Stereo, static_cast<float>(rate));
        // The new instance already exists when the old one is saved and destroyed, so the two
        // overlap briefly. The chunks must be saved before the destroy, which ends the instance
        // that previous points to.
        if (previous != nullptr)
        {
            check(previous->saveChunks(chunks), "cannot save the chunks");
            session.destroyInstance(*previous);
            check(instance.restoreChunks(chunks),
                  "cannot restore the chunks at " + std::to_string(rate) + " Hz");
        }
        previous = &instance;
        std::uniform_int_distribution<std::size_t> pick(0, context.blockSizes.size() - 1);
        for (int piece = 0; piece < perRate; ++piece)
        {
            const int block = context.blockSizes[pick(random)];
            // At least two blocks, and never under 20 ms: at 48000 Hz a block of 64 gives 20 ms,
            // as two blocks last only 2.7 ms, while a block of 2048 gives about 85 ms.
            const Audio audio = testSignal(rate, std::max(0.02, 2.0 * block / rate), context.seed + piece);
            const auto result = renderSignal(instance, Layout::Stereo, audio, block);
            ++pieces;
            const std::string bad = badOutput(context, "output", result);
            if (!bad.empty())
                return fail(bad + " in the output at " + std::to_string(rate) + " Hz, blocks of " +
                            std::to_string(block) + " (piece " + std::to_string(pieces) + ")");
        }
    }
    std::ostringstream detail;
    detail << rates.size() << " sample rates, each a new instance with the last one's state; " << pieces
           << " pieces in blocks of a length picked at random";
    return pass(detail.str());
}

CheckResult instancesCheck(const CheckContext& context)
{
    // Four instances up to strictness 8, eight at 9, sixteen from 10 on.
    const int count = std::min(16, 4 << std::max(0, context.strictness - 8));
    const int blockSize = 256;
    const Audio audio = testSignal(kRate, 0.5, context.seed);
    PluginSession session(context.plugin);
    // A lone instance first: what each of the others must render.
    auto& lone = session.createInstance(Layout::Stereo, kRate);
    // The lone instance goes through the same function as the group, so a difference comes from
    // the company and not from another way of rendering. It is destroyed before the others are
    // made.
    const Audio expected = renderAtOnce({&lone}, audio, blockSize).front();
    session.destroyInstance(lone);
    std::vector<aaxhost::Instance*> instances;
    for (int i = 0; i < count; ++i)
        instances.push_back(&session.createInstance(Layout::Stereo, kRate));
    const auto outputs = renderAtOnce(instances, audio, blockSize);
    for (std::size_t i = 0; i < outputs.size(); ++i)
    {
        // nonFiniteOutput takes a RenderResult, so the output is wrapped in one with nothing else
        // filled in.
        RenderResult result;
        result.output = outputs[i];
        const std::string whose = "instance " + std::to_string(i + 1) + "'s";
        const std::string bad = nonFiniteOutput(result, whose);
        // Samples are compared exactly, with no tolerance. A NaN also makes the comparison
        // unequal, so the message about non-finite output is preferred where there is one.
        if (!bad.empty() || outputs[i].channels != expected.channels)
        {
            keepAudio(context, "lone", expected);
            keepAudio(context, "instance-" + std::to_string(i + 1), outputs[i]);
            return fail(bad.empty() ? whose + " output differs from a lone instance's: the instances share "
                                              "something"
                                    : bad);
        }
    }
    return pass(std::to_string(count) +
                " instances rendered together, block by block; each renders as a lone instance does");
}

} // namespace aaxtool
