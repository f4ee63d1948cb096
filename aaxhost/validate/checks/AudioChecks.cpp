/*
 * Renders test audio through the plug-in and judges the output samples. Each check opens its own
 * PluginSession, creates instances in it, feeds them a seeded signal through renderSignal and
 * turns what it finds into a CheckResult. The tests run from worst to mildest, so a later message
 * may rely on what earlier tests ruled out. On a bad render the output goes to keepAudio before
 * the verdict is returned. Instances left over by an early return stay with the session.
 */
#include "aaxhost/validate/checks/AudioChecks.h"

#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/session/ParameterTable.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/validate/checks/CheckSupport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace aaxtool
{
namespace
{

// Puts the separator before every value but the first: {44100, 48000} with "/" gives
// "44100/48000", and an empty list gives an empty text.
std::string listText(const std::vector<int>& values, const char* separator)
{
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : separator) + std::to_string(value);
    return text;
}

} // namespace

CheckResult renderCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    std::size_t configurations = 0;
    double peak = 0.0;
    for (int rate : context.sampleRates)
        for (Layout layout : kLayouts)
        {
            // One instance serves all block sizes of its rate and layout, so each render but the
            // first runs on an instance that has already played.
            auto& instance = session.createInstance(layout, static_cast<float>(rate));
            for (int block : context.blockSizes)
            {
                // At least two full blocks, and never under 0.1 s: 4096 at 48000 Hz asks for about
                // 0.171 s, while 64 stays at the 0.1 s floor.
                const Audio audio = testSignal(rate, std::max(0.1, 2.0 * block / rate), context.seed);
                const auto result = renderSignal(instance, layout, audio, block);
                const std::string bad = badSample(result.output);
                if (!bad.empty())
                {
                    keepAudio(context, "output", result.output);
                    return fail(bad + " in the output at " + std::to_string(rate) + " Hz, " +
                                layoutName(layout) + ", blocks of " + std::to_string(block));
                }
                // Reached only when badSample found nothing, so the peak is taken over finite
                // samples.
                for (const auto& channel : result.output.channels)
                    for (float sample : channel)
                        peak = std::max(peak, static_cast<double>(std::fabs(sample)));
                ++configurations;
            }
            session.destroyInstance(instance);
        }
    // The number of layouts is written out in the text, so a change to kLayouts needs a change
    // here too.
    std::ostringstream detail;
    detail << configurations << " configurations (" << listText(context.sampleRates, "/") << " Hz, blocks "
           << listText(context.blockSizes, "/") << ", 3 layouts), output peak " << peak;
    return pass(detail.str());
}

CheckResult bypassCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    std::ostringstream detail;
    // The comparison below is channel by channel, so it needs layouts with as many outputs as
    // inputs.
    for (Layout layout : {Layout::Mono, Layout::Stereo})
    {
        auto& instance = session.createInstance(layout, 48000.0f);
        if (instance.effect()->SetParameterNormalizedValue(kBypassID, 1.0) != 0)
            return fail("the plug-in refused the master bypass");
        const Audio audio = testSignal(48000, 0.25, context.seed);
        const auto result = renderSignal(instance, layout, audio, 512);
        const std::string bad = nonFiniteOutput(result, std::string("the bypassed ") + layoutName(layout));
        // Unequal channel counts or lengths count as a difference as well. NaN is unequal even to
        // itself, which is why the non-finite verdict is given first: it names the real cause.
        const bool differs = result.output.channels != result.input.channels;
        if (!bad.empty() || differs)
            keepAudio(context, layoutName(layout), result.output);
        if (!bad.empty())
            return fail(bad);
        if (differs)
            return fail(std::string("bypassed output differs from the input (") + layoutName(layout) + ")");
        session.destroyInstance(instance);
        detail << (detail.tellp() > 0 ? ", " : "") << layoutName(layout);
    }
    return pass("bit-exact (" + detail.str() + ")");
}

CheckResult denormalInputCheck(const CheckContext& context)
{
    // A signal, then input that is all denormal, then silence. Without flushing them a core pays
    // for every denormal it computes with; one that hands them on is named (WARN), one that breaks
    // on them or keeps them alive in the second half of the silence fails.
    std::mt19937 random(context.seed);
    std::uniform_real_distribution<float> tiny(-FLT_MIN, FLT_MIN);
    // Strictness up to 6 gives 0.25 s, or 12000 frames; strictness 10 gives 1.25 s. At 12000 the
    // buffer grows to 48000 frames: signal to 12000, denormals to 24000, then zeros.
    Audio audio = testSignal(kRate, 0.25 * stepsAbove(context, 6), context.seed);
    const std::size_t signal = audio.frames();
    for (auto& channel : audio.channels)
    {
        channel.resize(signal * 4, 0.0f);
        for (std::size_t i = signal; i < 2 * signal; ++i)
        {
            float value = tiny(random);
            // The draw can also give zero or the normal number -FLT_MIN; half of FLT_MIN is surely
            // denormal, so no frame of this stretch is left out.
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
    // Blanking the first three quarters, rather than cutting them off, keeps the frame numbers, so
    // the place reported is the one in the full output. It needs an output of at least 3 * signal
    // frames.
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
    // NaN, Inf and late denormals have returned by now, so what badSample finds here is a denormal
    // before the last quarter.
    const std::string early = badSample(result.output);
    if (!early.empty())
        return warn(detail.str() + "; the output holds " + early +
                    ": the core hands denormals on instead of flushing them");
    return pass(detail.str() + "; the output holds no denormal");
}

} // namespace aaxtool
