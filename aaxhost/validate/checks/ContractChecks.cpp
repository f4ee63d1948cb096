#include "aaxhost/validate/checks/ContractChecks.h"

#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/core/CoreReader.h"
#include "aaxhost/render/Renderer.h"
#include "aaxhost/session/ParameterSettings.h"
#include "aaxhost/session/ParameterTable.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/state/StateChunks.h"
#include "aaxhost/system/EditorWindow.h"
#include "aaxhost/system/Progress.h"
#include "aaxhost/validate/checks/CheckSupport.h"
#include "core_host/VstOpcodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace aaxtool
{
namespace
{

constexpr std::size_t kTrailerBytes = 8; // the state blob's form marker and program

// "(docs/core-contract.md#section)", the pointer every warning and failure ends with.
std::string section(const char* anchor)
{
    return std::string(" (docs/core-contract.md#") + anchor + ")";
}

// A test signal the core cannot leave untouched when it processes: a 440 Hz sine on the left,
// a 660 Hz one on the right, and a chord for cores that play notes.
Audio contractSignal()
{
    Audio audio;
    audio.sampleRate = 48000;
    const std::size_t frames = 24000;
    audio.channels.assign(2, std::vector<float>(frames));
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / audio.sampleRate;
        audio.channels[0][i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * t));
        audio.channels[1][i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 660.0 * t));
    }
    return audio;
}

// Above -120 dBFS: more than rounding noise.
constexpr double kAudible = 1e-6;

// The largest finite sample, as the tool's level meter measures it.
double peakOf(const Audio& audio)
{
    LevelMeter meter;
    meter.add(audio.channels, 0, audio.frames(), 0);
    return meter.levels().peak;
}

RenderResult renderWithChord(aaxhost::Instance& instance, const Audio& audio)
{
    RenderSettings settings;
    settings.layout = Layout::Stereo;
    settings.blockSize = 512;
    for (uint8_t key : {48, 60, 64, 67})
    {
        settings.midi.push_back({0.0, {0x90, key, 100}, 3});
        settings.midi.push_back({audio.seconds() * 0.75, {0x80, key, 0}, 3});
    }
    std::stable_sort(settings.midi.begin(), settings.midi.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.seconds < b.seconds; });
    Progress quiet;
    return render(instance, audio, settings, quiet);
}

// The first parameter value (0, 1 or 0.5 of each, in order) at which the core changes the signal,
// as "Depth (1) at 1 (100%)"; empty when none does.
std::string valueThatChanges(PluginSession& session, aaxhost::Instance& instance, const Audio& signal)
{
    auto& effect = *instance.effect();
    for (const auto& row : readParameters(effect))
    {
        if (row.id == kBypassID)
            continue;
        for (double value : {0.0, 1.0, 0.5})
        {
            effect.SetParameterNormalizedValue(row.id.c_str(), value);
            session.pump();
            const auto result = renderWithChord(instance, signal);
            if (result.output.channels != result.input.channels)
            {
                char shown[32];
                std::snprintf(shown, sizeof(shown), "%g", value);
                return bareName(row.name, false) + " (" + row.id + ") at " + shown + " (" +
                       valueText(effect, row.id, value) + ")";
            }
        }
        effect.SetParameterNormalizedValue(row.id.c_str(), row.value);
    }
    return {};
}

// Why the plug-in never read the core's values back, from a private instance that plays for a
// while: no announcement at all, or announcements so close together that the plug-in's wait of
// three timer ticks after the last one never ends.
std::string whyNoResync(const CheckContext& context)
{
    constexpr double kListenSeconds = 2.0;
    constexpr double kQuietNeededSeconds = 0.3;
    CoreReader::Announcements heard;
    try
    {
        heard = openCore(context)->announcementsWhilePlaying(kListenSeconds, 48000, 512);
    }
    catch (const ToolError&)
    {
    }
    if (heard.count >= 2 && heard.longestGapSeconds < kQuietNeededSeconds)
    {
        char text[320];
        std::snprintf(text, sizeof(text),
                      "the core announced a display update %d times in %.0f s of playing, never more than "
                      "%.0f ms apart: the plug-in reads the values back only 300 ms after the last "
                      "announcement, so it never does, and host values never reach the core",
                      heard.count, kListenSeconds, 1000.0 * heard.longestGapSeconds);
        return text;
    }
    return "the core never announced a display update (audioMasterUpdateDisplay) after resume: host "
           "values are held back and never reach it";
}

} // namespace

CheckResult displayUpdateCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    if (session.coreParameterCount() == 0)
        return skip("the core has no parameters to hold back");
    // Played as a host plays it meanwhile: a core may announce from its first processReplacing.
    if (!session.waitForResyncWhilePlaying(instance, kNeverAnnouncesSeconds))
        return fail(whyNoResync(context) + section("host-values-held-back"));
    return pass("the core announced a display update; host values reach it");
}

CheckResult displayTextsCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& effect = *session.createInstance(Layout::Stereo, 48000.0f).effect();
    const auto rows = readParameters(effect);
    if (rows.size() <= 1)
        return skip("the core has no parameters");
    if (!coreShowsValueTexts(effect, rows))
        return fail("the core produced no display texts: every parameter shows one text at every "
                    "value (effGetParamDisplay answered the same for all 101 steps)" +
                    section("display-texts"));
    return pass("the core's display texts follow its values");
}

CheckResult processingCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    const auto result = renderWithChord(instance, contractSignal());
    if (result.output.channels == result.input.channels)
        return fail("the core left the audio untouched: its processReplacing passed a sine and a "
                    "chord through bit for bit, as a core does that sets up its processing only "
                    "on effOpen, which the plug-in never sends" +
                    section("no-effopen"));
    return pass("the core processed audio without effOpen");
}

// What the plug-in is for: an instrument (a core without inputs, or with the synth flag) sounds
// for a chord; an effect changes a signal, at its defaults or at some value of a parameter.
CheckResult soundCheck(const CheckContext& context)
{
    const auto reader = openCore(context);
    const bool instrument =
        reader->record().numInputs == 0 || (reader->record().flags & effFlagsIsSynth) != 0;
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    if (instrument)
    {
        Audio silence = contractSignal();
        for (auto& channel : silence.channels)
            std::fill(channel.begin(), channel.end(), 0.0f);
        const double peak = peakOf(renderWithChord(instance, silence).output);
        if (!(peak > kAudible))
            return fail("the core is an instrument (" +
                        std::string(reader->record().numInputs == 0 ? "no inputs" : "the synth flag") +
                        ") and stayed silent for a chord of four notes held half a second" +
                        section("making-sound"));
        return pass("an instrument: a chord of four notes sounds at a peak of " + dbfsText(peak));
    }
    const Audio signal = contractSignal();
    const auto atDefaults = renderWithChord(instance, signal);
    if (atDefaults.output.channels != atDefaults.input.channels)
        return pass("an effect: it changes a sine at its defaults (output peak " +
                    dbfsText(peakOf(atDefaults.output)) + ")");
    if (session.coreParameterCount() == 0)
        return fail("an effect without parameters that leaves a sine untouched" + section("making-sound"));
    if (session.waitForFirstResync(instance) == PluginSession::FirstResync::None)
        return fail("an effect that leaves a sine untouched at its defaults, and no host value reaches "
                    "it to try others (it never announced a display update)" +
                    section("making-sound"));
    Audio shortSignal = signal;
    for (auto& channel : shortSignal.channels)
        channel.resize(4800);
    const std::string changes = valueThatChanges(session, instance, shortSignal);
    if (changes.empty())
        return fail("an effect that leaves a sine untouched at its defaults and at 0, 1 and 0.5 of each "
                    "parameter" +
                    section("making-sound"));
    return pass("an effect: it leaves a sine untouched at its defaults and changes it with " + changes);
}

// The core is first moved off its initial state where the plug-in lets a host do so: onto its second
// program, and to seeded values once its first display update lets them through. A state that a
// fresh core gives back unchanged then shows it was really restored.
CheckResult stateRoundTripCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& first = session.createInstance(Layout::Stereo, 48000.0f);
    const CoreFacts facts = session.coreFacts();
    std::vector<std::string> moved;
    if (facts.programCount > 1)
    {
        selectProgram(first, 1, facts.programCount);
        moved.push_back("program 1");
    }
    if (session.coreParameterCount() > 0 &&
        session.waitForFirstResync(first) != PluginSession::FirstResync::None)
    {
        std::mt19937 random(context.seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto& effect = *first.effect();
        for (const auto& row : readParameters(effect))
            if (row.id != kBypassID)
                effect.SetParameterNormalizedValue(row.id.c_str(), unit(random));
        moved.push_back("seeded values");
    }
    const std::vector<uint8_t> saved = saveStateBlob(first);
    auto& second = session.createInstance(Layout::Stereo, 48000.0f);
    restoreStateBlob(second, saved);
    const std::vector<uint8_t> again = saveStateBlob(second);

    const bool chunks = (facts.flags & effFlagsProgramChunks) != 0;
    const std::string form = chunks ? "bank chunk" : "parameter dump";
    std::string from = "the core's initial state";
    if (!moved.empty())
    {
        from = moved[0];
        for (std::size_t i = 1; i < moved.size(); ++i)
            from += " and " + moved[i];
    }
    if (chunks && saved.size() <= kTrailerBytes)
        return warn("the core has effFlagsProgramChunks but answered an empty bank chunk: nothing of "
                    "its state is saved" +
                    section("saving-and-restoring-state"));
    if (saved != again)
    {
        std::size_t differing = std::max(saved.size(), again.size()) - std::min(saved.size(), again.size());
        for (std::size_t i = 0; i < std::min(saved.size(), again.size()); ++i)
            differing += saved[i] != again[i] ? 1 : 0;
        return warn("the state saved at " + from + " (" + form + ", " + std::to_string(saved.size()) +
                    " bytes) comes back different from a fresh instance (" + std::to_string(again.size()) +
                    " bytes, " + std::to_string(differing) + " differ)" +
                    section("saving-and-restoring-state"));
    }
    return pass("the " + form + " saved at " + from + " (" + std::to_string(saved.size()) +
                " bytes) comes back identically from a fresh instance");
}

CheckResult editorSizeCheck(const CheckContext& context)
{
    if (const auto skipped = editorSkipped(context, "the core has no editor flag"))
        return *skipped;
    const auto window = checkWindow();
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    openEditorIn(instance, *window);
    const bool answered = instance.editor()->openingSizeResult() == 0;
    const AAX_Point size = instance.editor()->openingSize();
    (void)instance.closeEditor();
    if (!answered)
        return fail("the core has effFlagsHasEditor but stored no rectangle for effEditGetRect "
                    "after effEditOpen: the host has no size to show its editor at" +
                    section("editor"));
    const std::string shown =
        std::to_string(static_cast<int>(size.horz)) + "x" + std::to_string(static_cast<int>(size.vert));
    // The plug-in turns an empty or inverted rectangle into a side of one pixel.
    if (size.horz <= 1.0f || size.vert <= 1.0f)
        return warn("the core's editor rectangle is empty or inverted: the host shows it at " + shown +
                    section("editor"));
    return pass("effEditGetRect answers " + shown + " after effEditOpen");
}

} // namespace aaxtool
