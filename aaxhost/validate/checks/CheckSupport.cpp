/*
 * Supplies the steps that checks are built from: seeded input, rendering, sample tests, parameter
 * changes and verdicts. A typical check makes a signal, passes it to renderSignal, which notes the
 * configuration before the core runs, and hands the result to badSample or nonFiniteOutput.
 * Verdicts travel as CheckResult values, while failures of the set-up leave as ToolError or
 * CoreRefused. Random values come from generators seeded by the caller, so a seed repeats the same
 * sequence of draws.
 */
#include "aaxhost/validate/checks/CheckSupport.h"

#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/session/ParameterTable.h"
#include "aaxhost/validate/checks/CheckPlace.h"
#include "core_host/VstOpcodes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace aaxtool
{

const Layout kLayouts[3] = {Layout::Mono, Layout::MonoStereo, Layout::Stereo};

const char* const kNoResync =
    "no value could be changed through the host: the core never announced a display "
    "update";

CheckResult pass(std::string detail)
{
    return {CheckStatus::Pass, std::move(detail), {}};
}

CheckResult warn(std::string detail)
{
    return {CheckStatus::Warn, std::move(detail), {}};
}

CheckResult fail(std::string detail)
{
    return {CheckStatus::Fail, std::move(detail), {}};
}

CheckResult skip(std::string detail)
{
    return {CheckStatus::Skip, std::move(detail), {}};
}

void check(const aaxhost::Status& status, const std::string& what)
{
    if (!status)
        throw ToolError(what + ": " + status.message());
}

std::string corePathOf(const CheckContext& context)
{
    return context.plugin.core.empty() ? PluginLocation(context.plugin).corePath() : context.plugin.core;
}

// The channels carry the sine in opposite phase, each with its own noise, so swapped or mixed
// channels show. Noise is drawn left, then right, for each frame; another order would change the
// signal a seed gives. The frame count is cut to a whole number: 0.25 s at 48000 Hz is 12000
// frames.
Audio testSignal(int sampleRate, double seconds, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
    Audio audio;
    audio.sampleRate = sampleRate;
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    audio.channels.assign(2, std::vector<float>(frames));
    for (std::size_t i = 0; i < frames; ++i)
    {
        const float sine =
            0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / sampleRate));
        audio.channels[0][i] = sine + noise(random);
        audio.channels[1][i] = -sine + noise(random);
    }
    return audio;
}

std::vector<MidiEvent> testPhrase(double seconds)
{
    std::vector<MidiEvent> events;
    for (uint8_t key : {48, 55, 60, 64})
    {
        events.push_back({0.0, {0x90, key, 100}, 3});
        events.push_back({seconds * 0.75, {0x80, key, 0}, 3});
    }
    // The loop adds each key's note-on and note-off together, so sorting by time is needed to
    // bring the four note-ons first. For 2 s of audio they fall at 0 and the note-offs at 1.5 s.
    // The stable sort keeps the key order among equal times, and each note-on before its note-off
    // even when `seconds` is 0.
    std::stable_sort(events.begin(), events.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.seconds < b.seconds; });
    return events;
}

RenderResult renderSignal(aaxhost::Instance& instance, Layout layout, const Audio& audio, int blockSize,
                          const std::function<void(long block)>& beforeBlock)
{
    // Noted before the render starts, so the place is already on file if the core crashes or hangs
    // in it.
    notePlace(std::to_string(audio.sampleRate) + " Hz, " + layoutName(layout) + ", blocks of " +
              std::to_string(blockSize));
    RenderSettings settings;
    settings.layout = layout;
    settings.blockSize = blockSize;
    settings.midi = testPhrase(audio.seconds());
    // Wrapped only when a callback was given, since calling an empty std::function throws. It
    // turns a frame into a block index: frame 1024 in blocks of 512 is block 2.
    if (beforeBlock)
        settings.beforeBlock = [beforeBlock, blockSize](int64_t firstFrame, int64_t)
        { beforeBlock(static_cast<long>(firstFrame / blockSize)); };
    Progress quiet;
    return render(instance, audio, settings, quiet);
}

std::string badSample(const Audio& output)
{
    const auto place = firstSample(output,
                                   [](float sample)
                                   {
                                       // Denormals count as bad here but not in nonFiniteOutput,
                                       // so a check that tolerates them must use that one.
                                       const int kind = std::fpclassify(sample);
                                       return kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL;
                                   });
    return place ? describeSample(*place, output.sampleRate) : std::string();
}

std::string nonFiniteOutput(const RenderResult& result, const std::string& whose)
{
    const auto place = firstSample(result.output, [](float sample) { return !std::isfinite(sample); });
    return place ? whose + " output holds " + describeSample(*place, result.output.sampleRate)
                 : std::string();
}

int setSeededValues(PluginSession& session, aaxhost::Instance& instance, uint32_t seed)
{
    auto& effect = *instance.effect();
    // Without a display update host values do not get through, so nothing is set and the answer is
    // 0.
    if (session.waitForFirstResync(instance) == PluginSession::FirstResync::None)
        return 0;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int arrived = 0;
    for (const auto& row : readParameters(effect))
    {
        if (row.id == kBypassID)
            continue;
        const double value = unit(random);
        effect.SetParameterNormalizedValue(row.id.c_str(), value);
        double now = 0.0;
        effect.GetParameterNormalizedValue(row.id.c_str(), &now);
        // row.value was read before the change, so this counts values that moved, not exact
        // matches: from 0.2, a request for 0.7 that reads back as 0.5 counts, one that still reads
        // 0.2 does not.
        arrived += now != row.value ? 1 : 0;
    }
    return arrived;
}

void keepAudio(const CheckContext& context, const std::string& name, const Audio& audio)
{
    if (context.artifacts.empty() || audio.channels.empty())
        return;
    try
    {
        writeAudio((std::filesystem::path(context.artifacts) / (name + ".wav")).string(), audio);
    }
    catch (const std::exception&)
    {
        // The audio is an aid; the check's verdict stands without it.
    }
}

void requireUsable(const CoreReader& reader)
{
    const std::string fault = reader.fault();
    if (!fault.empty())
        throw CoreRefused(unusableCoreMessage(fault));
}

std::unique_ptr<CoreReader> openCore(const CheckContext& context)
{
    try
    {
        return std::make_unique<CoreReader>(corePathOf(context));
    }
    catch (const CoreRefused&)
    {
        // Standing before the ToolError handler, this lets a refusal out unchanged, without trying
        // the core a second time.
        throw;
    }
    catch (const ToolError&)
    {
        // The plug-in's own attempt says why in the words the other checks skip with.
        PluginSession session(context.plugin);
        // Expected to throw, and its exception then replaces the one being handled. Should the
        // instance be created after all, the line below passes on the first error.
        session.createInstance(Layout::Stereo, 48000.0f);
        throw;
    }
}

// Never less than 1, so a check run below the level still does its basic work: for level 6,
// strictness 5 gives 1 and strictness 10 gives 5.
int stepsAbove(const CheckContext& context, int level)
{
    return 1 + std::max(0, context.strictness - level);
}

std::string badOutput(const CheckContext& context, const char* name, const RenderResult& result)
{
    const std::string bad = badSample(result.output);
    if (!bad.empty())
        keepAudio(context, name, result.output);
    return bad;
}

std::vector<std::string> settableIDs(AAX_IACFEffectParameters_V2& effect)
{
    std::vector<std::string> ids;
    for (const auto& row : readParameters(effect))
        if (row.id != kBypassID)
            ids.push_back(row.id);
    return ids;
}

// Takes one draw per ID, in list order, and advances the caller's generator, so repeated calls
// give fresh values while the whole series still follows from the seed.
void setRandomValues(AAX_IACFEffectParameters_V2& effect, const std::vector<std::string>& ids,
                     std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const auto& id : ids)
        effect.SetParameterNormalizedValue(id.c_str(), unit(random));
}

// Members are initialised in the order the struct declares them, and each step needs the one
// before: the session makes the instance, the instance gives the effect, and the wait ends before
// the IDs are read. Moving a field in the header changes this order.
RandomValuesRig::RandomValuesRig(const CheckContext& context)
    : session(context.plugin), instance(session.createInstance(Layout::Stereo, kRate)),
      effect(*instance.effect()),
      reaches(session.waitForFirstResync(instance) != PluginSession::FirstResync::None),
      ids(settableIDs(effect)), random(context.seed)
{
}

std::optional<CheckResult> editorSkipped(const CheckContext& context, const char* noEditor)
{
    // The core is asked before the display, so a core without an editor is reported as such on a
    // machine without X too. One that cannot be loaded throws here instead of being skipped.
    if ((openCore(context)->record().flags & effFlagsHasEditor) == 0)
        return skip(noEditor);
    if (std::getenv("DISPLAY") == nullptr)
        return skip("no X display (run under xvfb-run)");
    return std::nullopt;
}

std::unique_ptr<EditorWindow> checkWindow()
{
    return EditorWindow::open(640, 480, "aaxhost validate");
}

void openEditorIn(aaxhost::Instance& instance, EditorWindow& window)
{
    // The status goes through check, so the caller continues only with an editor that opened.
    check(instance.openEditor(
              {aaxhost::ContainerMode::View, AAX_eViewContainer_Type_HWND, window.nativeHandle()}),
          "cannot open the editor");
}

} // namespace aaxtool
