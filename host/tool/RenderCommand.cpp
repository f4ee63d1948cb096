// aaxhost render: an audio file through the plug-in, block by block, as a host plays it.
#include "AudioFile.h"
#include "AudioLevels.h"
#include "Commands.h"
#include "DistinctFiles.h"
#include "JsonReport.h"
#include "MidiFile.h"
#include "OutputFile.h"
#include "OutputSet.h"
#include "ParameterSettings.h"
#include "Plot.h"
#include "PluginSession.h"
#include "Renderer.h"
#include "StateChunks.h"
#include "StateFile.h"
#include "TextEncoding.h"
#include "ToolError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace aaxtool
{
namespace
{

// A core that announces display updates resynchronises about three timer ticks (100 ms each)
// after it; the first wait also tells whether the core announces at all.
constexpr double kFirstResyncSeconds = 1.5;
// Upper wait after a restored state or a changed program, used only when the first wait saw the
// core announce.
constexpr double kLaterResyncSeconds = 1.0;
// Largest block size --block accepts, in samples.
constexpr int kMaxBlockSize = 65536;
constexpr const char* kBypassID = "MasterBypassID";

// A given name decides alone and is not compared with the channel count here. Without one, a mono
// input gets mono in and stereo out, a stereo input gets stereo, and other counts are refused.
Layout chooseLayout(const std::string& name, std::size_t channels)
{
    if (name == "mono")
        return Layout::Mono;
    if (name == "mono-stereo")
        return Layout::MonoStereo;
    if (name == "stereo")
        return Layout::Stereo;
    if (!name.empty())
        throw ToolError("unknown layout '" + name + "': use mono, mono-stereo or stereo");
    if (channels == 1)
        return Layout::MonoStereo;
    if (channels == 2)
        return Layout::Stereo;
    throw ToolError("the plug-in takes 1 or 2 channels; the input has " + std::to_string(channels));
}

// Runs before the input is read or the plug-in loaded, so a bad option or an unwritable
// destination does not surface only after a long render.
void checkOptions(const RenderOptions& options)
{
    if (options.blockSize < 1 || options.blockSize > kMaxBlockSize)
        throw ToolError("--block must be from 1 to " + std::to_string(kMaxBlockSize) + " samples");
    // Written as a negated range so that NaN is refused too: comparisons with NaN are false, and
    // `tempo < 1.0 || tempo > 999.0` would let it pass.
    if (!(options.tempo >= 1.0 && options.tempo <= 999.0))
        throw ToolError("--tempo must be from 1 to 999 BPM");
    // The core file is listed among the inputs as well. Options that were not given go in as empty
    // strings.
    requireDistinctFiles(
        {{"IN", options.input},
         {"--midi", options.midi},
         {"--load-state", options.loadState},
         {"--core", options.plugin.core}},
        {{"OUT", options.output}, {"--plot", options.plot}, {"--save-state", options.saveState}});
    // The audio output is required, and checkWritable() refuses an empty name. The plot and the
    // state file are optional and checked only when named.
    checkAudioExtension(options.output);
    checkWritable(options.output, "output file");
    if (!options.plot.empty())
    {
        checkExtension(options.plot, ".png", "plot");
        checkWritable(options.plot, "plot");
    }
    if (!options.saveState.empty())
        checkWritable(options.saveState, "state file");
}

// The comparison is exact: a single sample of 1e-9 counts as sound, and so does NaN, which is
// unequal to zero.
bool anySound(const Audio& audio)
{
    for (const auto& channel : audio.channels)
        if (std::any_of(channel.begin(), channel.end(), [](float sample) { return sample != 0.0f; }))
            return true;
    return false;
}

// True when every output is what the plug-in handed the core: each input on its own output, and
// silence on an output without input.
bool leftUntouched(const RenderResult& result)
{
    // For one input and two outputs, output 0 must equal input 0 sample for sample and output 1
    // must be all zeros. A NaN in a compared channel makes the answer false, as NaN does not equal
    // itself.
    for (std::size_t c = 0; c < result.output.channels.size(); ++c)
    {
        const auto& output = result.output.channels[c];
        if (c < result.input.channels.size())
        {
            if (output != result.input.channels[c])
                return false;
        }
        else if (std::any_of(output.begin(), output.end(), [](float sample) { return sample != 0.0f; }))
            return false;
    }
    return true;
}

std::string levelsText(const AudioLevels& levels)
{
    // With no finite sample there is nothing to take a peak or RMS from, so the text gives the
    // count instead.
    if (levels.finite == 0 && levels.nonFinite > 0)
        return "no level: all " + std::to_string(levels.nonFinite) + " samples are NaN or Inf";
    std::string text = "peak " + dbfsText(levels.peak) + ", RMS " + dbfsText(levels.rms);
    if (levels.nonFinite > 0)
        text += " (of the finite samples; " + std::to_string(levels.nonFinite) + " are NaN or Inf)";
    return text;
}

// What the levels do not tell: NaN or Inf in the output, and samples above full scale, each with
// what the written file holds there. Warnings, not errors: the render itself succeeded.
void warnAboutOutput(const AudioLevels& levels, const std::string& path, int sampleRate)
{
    // `keeps` tells whether the file's format stores values as they are; it selects the second
    // half of both warnings, which can appear in the same run.
    const std::string format = audioFormatName(path);
    const bool keeps = keepsEveryValue(path);
    // The dereference below relies on firstNonFinite being set whenever the count is above zero.
    if (levels.nonFinite > 0)
        std::cerr << "aaxhost: warning: the output holds " << levels.nonFinite
                  << " samples that are not finite, the first "
                  << describeSample(*levels.firstNonFinite, sampleRate)
                  << (keeps ? "; the " + format + " file keeps them as they are"
                            : "; " + format + " cannot store them: the file holds silence (0) there")
                  << "\n";
    if (levels.aboveFullScale > 0)
        std::cerr << "aaxhost: warning: the output peaks at " << dbfsText(levels.peak) << ": "
                  << levels.aboveFullScale << " samples are above 0 dBFS"
                  << (keeps ? "; the " + format + " file keeps their values"
                            : "; the " + format + " file is clipped there")
                  << "\n";
}

// Builds a list for messages, such as "ID1 (Name 1), ID2 (Name 2)". A setting's index is used as a
// position in the table, so the settings must come from the same plug-in.
std::string joinedIds(const std::vector<ParameterSetting>& settings, AAX_IACFEffectParameters_V2& effect)
{
    std::string text;
    const auto rows = readParameters(effect);
    for (const auto& setting : settings)
    {
        const auto& name = rows[static_cast<std::size_t>(setting.index)].name;
        text += (text.empty() ? "" : ", ") + setting.id + " (" + name + ")";
    }
    return text;
}

} // namespace

// The order of the stages matters: the loaded state comes first, then the program, the single
// settings and the bypass, so that a more specific option applies on top of a broader one. Only
// then is the audio rendered, and the results are reported after the outputs are in place.
// Failures throw; 0 is the only code returned from here.
int runRender(const RenderOptions& options)
{
    checkOptions(options);
    const Audio audio = readAudio(options.input);
    if (audio.frames() == 0)
        throw ToolError("the audio file " + options.input + " holds no samples");
    RenderSettings settings;
    settings.layout = chooseLayout(options.layout, audio.channels.size());
    settings.blockSize = options.blockSize;
    settings.tempo = options.tempo;
    // The MIDI and state files are read before the plug-in is loaded, so one that cannot be read
    // ends the run early.
    if (!options.midi.empty())
        settings.midi = readMidiFile(options.midi);
    std::optional<StateFile> loaded;
    if (!options.loadState.empty())
        loaded = readStateFile(options.loadState);

    Progress progress;
    progress.update("loading the plug-in");
    PluginSession session(options.plugin);
    // The instance runs at the input's own sample rate; the audio is not resampled here.
    auto& instance = session.createInstance(settings.layout, static_cast<float>(audio.sampleRate));
    auto& effect = *instance.effect();
    // Parsing needs the live effect and the core's path, so it cannot sit with the other option
    // checks. The values are applied later, by applySettings().
    const auto wanted = parseSettings(options.settings, effect, session.location().corePath());

    // A render that neither changes nor saves state skips the wait for the core, which may take up
    // to 1.5 seconds.
    const bool changesState =
        !wanted.empty() || options.program >= 0 || !options.loadState.empty() || !options.saveState.empty();
    bool announces = false;
    if (changesState)
    {
        progress.update("waiting for the core's first display update");
        // The answer steers the later steps: a core that did not announce here is not waited for
        // after a restore or a program change.
        announces = session.waitForResync(kFirstResyncSeconds);
    }
    // The core's own record: its identity goes with a saved state, its program count bounds
    // --program.
    const CoreIdentity core{session.coreFacts().uniqueID, session.coreFacts().version};
    // A state file that carries no identity is not compared. On a mismatch the default is to warn
    // and restore anyway; --strict stops before the instance is touched.
    if (loaded && loaded->core && *loaded->core != core)
    {
        const std::string mismatch = "the state " + options.loadState + " was saved over the core with " +
                                     coreIdentityText(*loaded->core) + "; this core has " +
                                     coreIdentityText(core);
        if (options.strict)
            throw ToolError(mismatch + " (--strict)");
        std::cerr << "aaxhost: warning: " << mismatch << "\n";
    }
    if (loaded && !loaded->chunks.empty())
    {
        // A failed restore ends the run even without --strict, unlike the identity mismatch above.
        const auto status = instance.restoreChunks(loaded->chunks);
        if (!status)
            throw ToolError("cannot restore the state " + options.loadState + ": " + status.message());
        if (announces)
            session.waitForResync(kLaterResyncSeconds);
    }
    // Negative means that --program was not given. The step follows the restore, so the choice
    // applies on top of the loaded state.
    if (options.program >= 0)
    {
        selectProgram(instance, options.program, session.coreFacts().programCount);
        if (announces)
            session.waitForResync(kLaterResyncSeconds);
    }
    // The outcome separates the settings that reached the core from those that did not, with one
    // reason for the latter.
    const auto settingsOutcome = applySettings(instance, wanted, announces);
    const auto& missed = settingsOutcome.missed;
    progress.finish();
    // By default the render goes on with the settings that were reached. With --strict the run
    // ends here, before any audio is processed or output written.
    if (!missed.empty())
    {
        const std::string notSet =
            "could not set " + joinedIds(missed, effect) + ": " + settingsOutcome.reason;
        if (options.strict)
            throw ToolError(notSet + " (--strict)");
        std::cerr << "aaxhost: warning: " << notSet << "\n";
    }
    // Comes after the settings, so --bypass wins over a --set that turns the bypass off. A nonzero
    // result is a refusal.
    if (options.bypass && effect.SetParameterNormalizedValue(kBypassID, 1.0) != 0)
        throw ToolError("the plug-in refused the master bypass");
    // --bypass or a --set of the bypass itself.
    double bypassValue = 0.0;
    // The value is read back from the plug-in instead of being taken from the options; from 0.5 up
    // it counts as on.
    effect.GetParameterNormalizedValue(kBypassID, &bypassValue);
    const bool bypassed = bypassValue >= 0.5;

    const auto result = render(instance, audio, settings, progress);

    // Every output is written aside first; the set moves all of them into place, or none.
    OutputSet outputs;
    writeAudio(outputs.add(options.output).workPath(), result.output);
    if (!options.plot.empty())
    {
        // Only the input's file name goes into the title, without its folder.
        const std::string title = std::filesystem::path(options.input).filename().string() +
                                  " through LKH Ombrette (" + layoutName(settings.layout) +
                                  (bypassed ? ", bypassed" : "") + ")";
        writePlot(outputs.add(options.plot).workPath(), result.input, result.output, title);
    }
    if (!options.saveState.empty())
    {
        // Saved after the render, so the state holds what the plug-in has at the end of the audio,
        // not at its start. The core's identity is stored with it, and --load-state compares it in
        // a later run.
        std::vector<aaxhost::Chunk> savedChunks;
        const auto status = instance.saveChunks(savedChunks);
        if (!status)
            throw ToolError("cannot save the plug-in's state: " + status.message());
        writeStateFile(outputs.add(options.saveState).workPath(), savedChunks, core);
    }
    // The summary below names the output files, so it is printed only once they are in place.
    outputs.commit();

    // Said only of a core that was called with sound: a bypassed render passes the input by design,
    // and silence in and out says nothing of the core.
    const bool untouched = !bypassed && anySound(result.input) && leftUntouched(result);
    // The input level is measured on what the plug-in handed to the core, not on the file as read.
    const AudioLevels in = measureLevels(result.input);
    const AudioLevels out = measureLevels(result.output);
    warnAboutOutput(out, options.output, audio.sampleRate);
    // Events of the file that were not sent: 10 read and 8 sent leave 2. The type is unsigned, so
    // the sent count must not exceed the number read.
    const std::size_t midiPastEnd = settings.midi.size() - result.midiEvents;
    const double seconds = audio.seconds();
    // Ten seconds of audio rendered in half a second give 20. A measured time of zero yields 0
    // instead of a division by zero.
    const double speed = result.wallSeconds > 0.0 ? seconds / result.wallSeconds : 0.0;
    // The values that reached the core, as the plug-in holds them after the render.
    struct SetValue
    {
        std::string id;
        double value;
        std::string text;
    };
    std::vector<SetValue> setValues;
    // Values are read again from the plug-in, so they may differ from what --set asked for.
    // Settings that missed are reported separately.
    for (const auto& setting : settingsOutcome.reached)
    {
        double value = 0.0;
        effect.GetParameterNormalizedValue(setting.id.c_str(), &value);
        setValues.push_back({setting.id, value, valueText(effect, setting.id, value)});
    }
    if (options.json)
    {
        // An option that was not given appears as null, so the summary has the same keys in every
        // run.
        const auto pathOrNull = [](const std::string& path) { return valueOrNull(!path.empty(), path); };
        nlohmann::json summary = jsonReport("render");
        // update() merges these keys into the object from jsonReport(), keeping what that already
        // holds.
        summary.update(
            nlohmann::json{{"input", options.input},
                           {"output", options.output},
                           {"core", session.location().corePath()},
                           {"layout", layoutName(settings.layout)},
                           {"sampleRate", audio.sampleRate},
                           {"frames", audio.frames()},
                           {"seconds", seconds},
                           {"blockSize", settings.blockSize},
                           {"blocks", result.blocks},
                           {"paddedFrames", result.paddedFrames},
                           {"midi", pathOrNull(options.midi)},
                           {"midiEvents", result.midiEvents},
                           {"midiEventsPastEnd", midiPastEnd},
                           {"tempo", settings.tempo},
                           {"bypassed", bypassed},
                           {"program", valueOrNull(options.program >= 0, options.program)},
                           {"loadedState", pathOrNull(options.loadState)},
                           {"inputPeak", in.peak},
                           {"inputRms", in.rms},
                           {"inputNonFinite", in.nonFinite},
                           {"outputPeak", out.peak},
                           {"outputRms", out.rms},
                           {"outputNonFinite", out.nonFinite},
                           {"outputAboveFullScale", out.aboveFullScale},
                           {"wallSeconds", result.wallSeconds},
                           {"realTimeFactor", speed},
                           {"untouched", untouched},
                           {"plot", pathOrNull(options.plot)},
                           {"state", pathOrNull(options.saveState)},
                           {"set", nlohmann::json::array()},
                           {"notSet", nlohmann::json::array()},
                           {"notSetReason", valueOrNull(!missed.empty(), settingsOutcome.reason)}});
        // Both lists start as empty arrays above, so a run without settings shows [] for them.
        for (const auto& set : setValues)
            summary["set"].push_back({{"id", set.id}, {"value", set.value}, {"text", set.text}});
        for (const auto& setting : missed)
            summary["notSet"].push_back(setting.id);
        // The warnings went to standard error, so with --json this is the summary's only text on
        // standard output. Settings that missed do not change the exit code.
        std::cout << jsonText(std::move(summary), 2) << "\n";
        return 0;
    }
    // Holds the lines that need number formatting. File paths go straight to the stream, as they
    // can be longer than this buffer.
    char line[256];
    std::cout << "Rendered " << options.input << " -> " << options.output << "\n";
    std::snprintf(line, sizeof(line), "  Layout:      %s, %d Hz, blocks of %d, tempo %.1f BPM%s\n",
                  layoutName(settings.layout), audio.sampleRate, settings.blockSize, settings.tempo,
                  bypassed ? ", bypassed" : "");
    std::cout << line;
    std::snprintf(line, sizeof(line), "  Duration:    %.3f s (%zu frames), %ld block%s", seconds,
                  audio.frames(), result.blocks, result.blocks == 1 ? "" : "s");
    std::cout << line;
    // For example, 1000 frames in blocks of 512 take 2 blocks and 24 frames of silence. With a
    // single block the words "the last" are dropped.
    if (result.paddedFrames > 0)
        std::cout << (result.blocks == 1 ? " (filled up with " : " (the last filled up with ")
                  << result.paddedFrames << " frames of silence)";
    std::cout << ", " << result.midiEvents << (result.midiEvents == 1 ? " MIDI event" : " MIDI events");
    // Mentioned only when events were left out, so a shorter count than the MIDI file holds is
    // explained.
    if (midiPastEnd > 0)
        std::cout << " (" << midiPastEnd << " more at or after the end of the audio, not sent)";
    std::cout << "\n";
    std::cout << "  Input:       " << levelsText(in) << "\n";
    std::cout << "  Output:      " << levelsText(out) << "\n";
    std::snprintf(line, sizeof(line), "  Wall time:   %.3f s, %.1fx real time\n", result.wallSeconds, speed);
    std::cout << line;
    // Shows the values read back after the render, each with the plug-in's own text for it.
    for (const auto& set : setValues)
    {
        std::snprintf(line, sizeof(line), "  Set:         %s = %.4f (%s)\n", set.id.c_str(), set.value,
                      set.text.c_str());
        std::cout << line;
    }
    // A hint, not a failure: the files are written and the exit code stays 0.
    if (untouched)
        std::cout
            << "  Note:        the core left the audio untouched: the output is the input as the plug-in "
               "handed it to the core\n";
    if (!options.plot.empty())
        std::cout << "  Plot:        " << options.plot << "\n";
    if (!options.saveState.empty())
        std::cout << "  State:       " << options.saveState << "\n";
    return 0;
}

} // namespace aaxtool
