/*
 * Each check saves the chunks of a plug-in instance, restores them and compares what came back.
 * stateCheck moves the chunks from one instance into a second and compares the audio both render
 * from the same signal. fuzzStateCheck and midRenderStateCheck restore into the instance that
 * saved, and compare parameter values taken with valuesOf before the save and after the restore.
 * When values set through the host do not take effect, a difference or a match proves little, so
 * the verdict becomes a warning instead of a pass.
 */
#include "aaxhost/validate/checks/StateChecks.h"

#include "aaxhost/session/PluginSession.h"
#include "aaxhost/system/Interruption.h"
#include "aaxhost/validate/checks/CheckSupport.h"
#include "host/Chunk.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace aaxtool
{
namespace
{

// A value read back after a state round trip may have passed through the core's float.
constexpr double kValueTolerance = 1e-6;

// The result has one entry per ID in the order of ids, so two calls with the same list can be
// compared index by index. The entry starts at 0.0 and is thus defined even if the getter writes
// nothing.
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

// "ID was 0.25 when saved, 0.7 after restoring", or empty when every value came back.
std::string changedValue(const std::vector<std::string>& ids, const std::vector<double>& saved,
                         const std::vector<double>& restored)
{
    // Both value lists must be at least as long as ids, since they are indexed without a check.
    // The comparison is negated so that a NaN on either side counts as a change. A saved 0.25 read
    // back as 0.2500005 is within the tolerance; read back as 0.7 it is reported, and later
    // parameters are not looked at.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!(std::fabs(saved[i] - restored[i]) <= kValueTolerance))
        {
            std::ostringstream text;
            text << ids[i] << " was " << saved[i] << " when saved, " << restored[i] << " after restoring";
            return text.str();
        }
    return {};
}

} // namespace

CheckResult stateCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& first = session.createInstance(Layout::Stereo, 48000.0f);
    const int changed = setSeededValues(session, first, context.seed);
    std::vector<aaxhost::Chunk> chunks;
    check(first.saveChunks(chunks), "cannot save the chunks");
    auto& second = session.createInstance(Layout::Stereo, 48000.0f);
    // The blocks the first instance played while the core was waited for, so that both render from
    // the same point.
    session.playSilence(second, session.blocksPlayedWhileWaiting(first));
    check(second.restoreChunks(chunks), "cannot restore the chunks");

    std::vector<aaxhost::Chunk> again;
    check(second.saveChunks(again), "cannot save the restored chunks");
    std::size_t sameChunks = 0;
    // Chunks are paired by position, and the shorter list ends the loop. With three chunks saved,
    // two saved again and both equal, the detail reads "2 of 3". The count is information for the
    // reader and does not affect the verdict.
    for (std::size_t i = 0; i < std::min(chunks.size(), again.size()); ++i)
        sameChunks += chunks[i].bytes() == again[i].bytes() ? 1 : 0;

    // One signal and one block size serve both instances, so a difference in the output comes from
    // the instances themselves.
    const Audio audio = testSignal(48000, 0.5, context.seed);
    const auto original = renderSignal(first, Layout::Stereo, audio, 512);
    const auto restored = renderSignal(second, Layout::Stereo, audio, 512);
    std::ostringstream detail;
    detail << chunks.size() << " chunks saved and restored, " << changed << " values changed first, "
           << sameChunks << " of " << chunks.size() << " saved again identically";
    // NaN equals nothing, not even itself: such an output is named, not called different.
    const auto keepBoth = [&]
    {
        keepAudio(context, "saved", original.output);
        keepAudio(context, "restored", restored.output);
    };
    for (const auto& bad : {nonFiniteOutput(original, "the saved instance's"),
                            nonFiniteOutput(restored, "the restored instance's")})
        if (!bad.empty())
        {
            keepBoth();
            return fail(detail.str() + "; " + bad);
        }
    // Samples are compared exactly, without a tolerance. Non-finite output has to be ruled out
    // first, because a NaN would make two matching renders look different here.
    if (original.output.channels != restored.output.channels)
    {
        keepBoth();
        return fail(detail.str() + "; the restored instance renders differently");
    }
    detail << "; renders bit-identically";
    // With nothing changed beforehand, both instances held their starting values, and equal
    // renders would not show that the chunks carried anything.
    if (changed == 0)
        return warn(detail.str() + " (no value could be changed through the host: the core never announced a "
                                   "display update)");
    return pass(detail.str());
}

// A round sets random values, reads them, saves, overwrites them with other random values,
// restores and reads again. The first round that loses a value ends the check.
CheckResult fuzzStateCheck(const CheckContext& context)
{
    RandomValuesRig rig(context);
    // The names refer to the rig's own members, so each draw advances the rig's generator and the
    // rounds get different values.
    auto& [session, instance, effect, reaches, ids, random] = rig;
    const int rounds = 4 * stepsAbove(context, 7);
    for (int round = 1; round <= rounds; ++round)
    {
        stopIfInterrupted();
        setRandomValues(effect, ids, random);
        // The reference is what the plug-in reports, not the random numbers requested, so rounding
        // done while setting a value is not mistaken for a loss in the chunk.
        const auto saved = valuesOf(effect, ids);
        std::vector<aaxhost::Chunk> chunks;
        check(instance.saveChunks(chunks), "round " + std::to_string(round) + ": cannot save the chunks");
        // Other values in between, so that restoring has something to undo.
        setRandomValues(effect, ids, random);
        check(instance.restoreChunks(chunks),
              "round " + std::to_string(round) + ": cannot restore the chunks");
        session.pump();
        const std::string changed = changedValue(ids, saved, valuesOf(effect, ids));
        // A difference is disregarded when reaches is false; the rounds still run, and the warning
        // below gives the reason.
        if (!changed.empty() && reaches)
            return fail("round " + std::to_string(round) + ": " + changed);
    }
    std::ostringstream detail;
    detail << rounds << " rounds of random values to " << ids.size()
           << " parameters, each saved, overwritten and restored";
    // Without settable parameters there was nothing to compare, and the check passes with a count
    // of 0.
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
    // Rounds up, so a last partial block counts: 24000 frames in blocks of 256 make 93.75, hence
    // 94.
    const long blocks = static_cast<long>((audio.frames() + blockSize - 1) / blockSize);
    // Saved and restored at a quarter, a half and three quarters of the render, as a host saves
    // its session while it plays and reloads it.
    std::string problem;
    int roundTrips = 0;
    const auto result = renderSignal(
        instance, Layout::Stereo, audio, blockSize,
        [&](long block)
        {
            // With 94 blocks the step is 94 / 4 + 1 = 24, which gives round trips at blocks 24, 48
            // and 72. Without the + 1 the step would be 23 and add a fourth at block 92, and fewer
            // than four blocks would divide by zero. Block 0 is excluded by name because 0 is a
            // multiple of any step. Once a problem is recorded, the rest of the render goes on
            // undisturbed.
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

} // namespace aaxtool
