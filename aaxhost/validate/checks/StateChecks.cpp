#include "aaxhost/validate/checks/StrictnessChecks.h"

#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/render/SongTransport.h"
#include "aaxhost/session/ParameterTable.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/system/Interruption.h"
#include "aaxhost/validate/checks/ValidationSupport.h"
#include "host/Chunk.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <sstream>

namespace aaxtool
{
namespace
{

constexpr int kRate = 48000;
// A value read back after a state round trip may have passed through the core's float.
constexpr double kValueTolerance = 1e-6;

// Levels above the one that adds a check make it work longer: one more step per level.
int stepsAbove(const CheckContext& context, int level)
{
    return 1 + std::max(0, context.strictness - level);
}

// The IDs of the parameters the host may set: all but the master bypass.
std::vector<std::string> settableIDs(AAX_IACFEffectParameters_V2& effect)
{
    std::vector<std::string> ids;
    for (const auto& row : readParameters(effect))
        if (row.id != kBypassID)
            ids.push_back(row.id);
    return ids;
}

std::vector<double> valuesOf(AAX_IACFEffectParameters_V2& effect, const std::vector<std::string>& ids)
{
    std::vector<double> values;
    for (const auto& id : ids)
    {
        double value = 0.0;
        effect.GetParameterNormalizedValue(id.c_str(), &value);
        values.push_back(value);
    }
    return values;
}

void setRandomValues(AAX_IACFEffectParameters_V2& effect, const std::vector<std::string>& ids,
                     std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const auto& id : ids)
        effect.SetParameterNormalizedValue(id.c_str(), unit(random));
}

// "ID was 0.25 when saved, 0.7 after restoring", or empty when every value came back.
std::string changedValue(const std::vector<std::string>& ids, const std::vector<double>& saved,
                         const std::vector<double>& restored)
{
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!(std::fabs(saved[i] - restored[i]) <= kValueTolerance))
        {
            std::ostringstream text;
            text << ids[i] << " was " << saved[i] << " when saved, " << restored[i] << " after restoring";
            return text.str();
        }
    return {};
}

const char* const kNoResync =
    "no value could be changed through the host: the core never announced a display "
    "update";

// The output's first NaN, Inf or denormal as a failure; the audio is kept.
std::string badOutput(const CheckContext& context, const char* name, const RenderResult& result)
{
    const std::string bad = badSample(result.output);
    if (!bad.empty())
        keepAudio(context, name, result.output);
    return bad;
}

} // namespace

CheckResult denormalInputCheck(const CheckContext& context)
{
    // A signal, then input that is all denormal, then silence. Without flushing them a core pays
    // for every denormal it computes with; one that hands them on is named (WARN), one that breaks
    // on them or keeps them alive in the second half of the silence fails.
    std::mt19937 random(context.seed);
    std::uniform_real_distribution<float> tiny(-FLT_MIN, FLT_MIN);
    Audio audio = testSignal(kRate, 0.25 * stepsAbove(context, 6), context.seed);
    const std::size_t signal = audio.frames();
    for (auto& channel : audio.channels)
    {
        channel.resize(signal * 4, 0.0f);
        for (std::size_t i = signal; i < 2 * signal; ++i)
        {
            float value = tiny(random);
            if (std::fpclassify(value) != FP_SUBNORMAL)
                value = FLT_MIN / 2.0f;
            channel[i] = value;
        }
    }
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, kRate);
    const auto result = renderSignal(instance, Layout::Stereo, audio, 512);
    std::ostringstream detail;
    detail << audio.seconds() << " s: signal, denormal input from frame " << signal << ", silence from frame "
           << 2 * signal;
    const std::string notNumber = nonFiniteOutput(result, "the");
    if (!notNumber.empty())
    {
        keepAudio(context, "output", result.output);
        return fail(detail.str() + "; " + notNumber);
    }
    Audio late = result.output;
    for (auto& channel : late.channels)
        std::fill(channel.begin(), channel.begin() + static_cast<std::ptrdiff_t>(3 * signal), 0.0f);
    const auto lateDenormal =
        firstSample(late, [](float sample) { return std::fpclassify(sample) == FP_SUBNORMAL; });
    if (lateDenormal)
    {
        keepAudio(context, "output", result.output);
        return fail(detail.str() +
                    "; the output still holds a denormal in the second half of the silence, at " +
                    describeSample(*lateDenormal, kRate));
    }
    const std::string early = badSample(result.output);
    if (!early.empty())
        return warn(detail.str() + "; the output holds " + early +
                    ": the core hands denormals on instead of flushing them");
    return pass(detail.str() + "; the output holds no denormal");
}

CheckResult automationCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, kRate);
    auto& effect = *instance.effect();
    const bool reaches = session.waitForResync(kResyncSeconds);
    const auto ids = settableIDs(effect);
    std::mt19937 random(context.seed);
    long changes = 0;
    const int blockSize = 64;
    const Audio audio = testSignal(kRate, 0.5 * stepsAbove(context, 6), context.seed);
    const auto result = renderSignal(instance, Layout::Stereo, audio, blockSize,
                                     [&](long)
                                     {
                                         setRandomValues(effect, ids, random);
                                         changes += static_cast<long>(ids.size());
                                     });
    std::ostringstream detail;
    detail << result.blocks << " blocks of " << blockSize << ", " << ids.size()
           << " parameters set before each (" << changes << " changes)";
    const std::string bad = badOutput(context, "output", result);
    if (!bad.empty())
        return fail(detail.str() + "; " + bad + " in the output");
    if (!reaches && !ids.empty())
        return warn(detail.str() + "; " + kNoResync);
    return pass(detail.str());
}

CheckResult fuzzStateCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, kRate);
    auto& effect = *instance.effect();
    const bool reaches = session.waitForResync(kResyncSeconds);
    const auto ids = settableIDs(effect);
    std::mt19937 random(context.seed);
    const int rounds = 4 * stepsAbove(context, 7);
    for (int round = 1; round <= rounds; ++round)
    {
        stopIfInterrupted();
        setRandomValues(effect, ids, random);
        const auto saved = valuesOf(effect, ids);
        std::vector<aaxhost::Chunk> chunks;
        check(instance.saveChunks(chunks), "round " + std::to_string(round) + ": cannot save the chunks");
        // Other values in between, so that restoring has something to undo.
        setRandomValues(effect, ids, random);
        check(instance.restoreChunks(chunks),
              "round " + std::to_string(round) + ": cannot restore the chunks");
        session.pump();
        const std::string changed = changedValue(ids, saved, valuesOf(effect, ids));
        if (!changed.empty() && reaches)
            return fail("round " + std::to_string(round) + ": " + changed);
    }
    std::ostringstream detail;
    detail << rounds << " rounds of random values to " << ids.size()
           << " parameters, each saved, overwritten and restored";
    if (!reaches && !ids.empty())
        return warn(detail.str() + "; " + kNoResync);
    return pass(detail.str() + ": every value came back");
}

CheckResult midRenderStateCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, kRate);
    auto& effect = *instance.effect();
    const int changed = setSeededValues(session, instance, context.seed);
    const auto ids = settableIDs(effect);
    const int blockSize = 256;
    const Audio audio = testSignal(kRate, 0.5 * stepsAbove(context, 7), context.seed);
    const long blocks = static_cast<long>((audio.frames() + blockSize - 1) / blockSize);
    // Saved and restored at a quarter, a half and three quarters of the render, as a host saves
    // its session while it plays and reloads it.
    std::string problem;
    int roundTrips = 0;
    const auto result = renderSignal(
        instance, Layout::Stereo, audio, blockSize,
        [&](long block)
        {
            if (!problem.empty() || block == 0 || block % (blocks / 4 + 1) != 0)
                return;
            const auto saved = valuesOf(effect, ids);
            std::vector<aaxhost::Chunk> chunks;
            check(instance.saveChunks(chunks), "cannot save the chunks at block " + std::to_string(block));
            check(instance.restoreChunks(chunks),
                  "cannot restore the chunks at block " + std::to_string(block));
            ++roundTrips;
            const std::string lost = changedValue(ids, saved, valuesOf(effect, ids));
            if (!lost.empty() && changed > 0)
                problem = "at block " + std::to_string(block) + ": " + lost;
        });
    std::ostringstream detail;
    detail << roundTrips << " saves and restores while rendering " << result.blocks << " blocks";
    if (!problem.empty())
        return fail(detail.str() + "; " + problem);
    const std::string bad = badOutput(context, "output", result);
    if (!bad.empty())
        return fail(detail.str() + "; " + bad + " in the output");
    if (changed == 0 && !ids.empty())
        return warn(detail.str() + "; " + kNoResync + ", so the values coming back were not compared");
    return pass(detail.str() + "; every value came back");
}

CheckResult rateBlockChangesCheck(const CheckContext& context)
{
    // An AAX host changes the sample rate by making a new instance and handing it the old one's
    // state; the block length may change from one block to the next.
    PluginSession session(context.plugin);
    std::mt19937 random(context.seed);
    std::vector<int> rates = context.sampleRates;
    std::shuffle(rates.begin(), rates.end(), random);
    std::vector<aaxhost::Chunk> chunks;
    aaxhost::Instance* previous = nullptr;
    int pieces = 0;
    const int perRate = 2 * static_cast<int>(context.blockSizes.size()) * stepsAbove(context, 8);
    for (int rate : rates)
    {
        auto& instance = session.createInstance(Layout::Stereo, static_cast<float>(rate));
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

namespace
{

// The signal through every instance at once, one processing call per block with all their
// contexts, as a host renders the instances of one plug-in together; answers each one's output.
std::vector<Audio> renderAtOnce(const std::vector<aaxhost::Instance*>& instances, const Audio& audio,
                                int blockSize)
{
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
        const auto length = static_cast<std::size_t>(std::min<int64_t>(blockSize, frames - start));
        for (auto* instance : instances)
        {
            for (std::size_t c = 0; c < 2; ++c)
            {
                auto& input = instance->inputs()[c];
                input.assign(block, 0.0f);
                std::copy_n(audio.channels[c].begin() + start, length, input.begin());
            }
            for (auto& output : instance->outputs())
                output.assign(block, 0.0f);
            std::vector<AAX_CMidiPacket> packets;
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
            auto transport = instance->transport()->state();
            placeTransport(transport, TempoMap(transport.tempo), start, audio.sampleRate);
            instance->transport()->setState(transport);
        }
        check(aaxhost::Instance::renderTogether(instances, blockSize),
              "rendering the instances together failed");
        for (std::size_t i = 0; i < instances.size(); ++i)
            for (std::size_t c = 0; c < 2; ++c)
                std::copy_n(instances[i]->outputs()[c].begin(), length,
                            outputs[i].channels[c].begin() + start);
    }
    return outputs;
}

} // namespace

CheckResult instancesCheck(const CheckContext& context)
{
    const int count = std::min(16, 4 << std::max(0, context.strictness - 8));
    const int blockSize = 256;
    const Audio audio = testSignal(kRate, 0.5, context.seed);
    PluginSession session(context.plugin);
    // A lone instance first: what each of the others must render.
    auto& lone = session.createInstance(Layout::Stereo, kRate);
    const Audio expected = renderAtOnce({&lone}, audio, blockSize).front();
    session.destroyInstance(lone);
    std::vector<aaxhost::Instance*> instances;
    for (int i = 0; i < count; ++i)
        instances.push_back(&session.createInstance(Layout::Stereo, kRate));
    const auto outputs = renderAtOnce(instances, audio, blockSize);
    for (std::size_t i = 0; i < outputs.size(); ++i)
    {
        RenderResult result;
        result.output = outputs[i];
        const std::string whose = "instance " + std::to_string(i + 1) + "'s";
        const std::string bad = nonFiniteOutput(result, whose);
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
