// aaxhost render: audio files through the plug-in, block by block, as a host plays them. Input and
// output stream through one block at a time, so a file of any length renders in constant memory.
#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/audio/AudioReader.h"
#include "aaxhost/audio/AudioWriter.h"
#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Commands.h"
#include "aaxhost/files/OutputFile.h"
#include "aaxhost/files/OutputSet.h"
#include "aaxhost/plot/Plot.h"
#include "aaxhost/render/Automation.h"
#include "aaxhost/render/MidiFile.h"
#include "aaxhost/render/RenderPlan.h"
#include "aaxhost/render/Renderer.h"
#include "aaxhost/session/Latency.h"
#include "aaxhost/session/ParameterSettings.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/state/StateChunks.h"
#include "aaxhost/state/StateFile.h"
#include "aaxhost/system/Interruption.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

namespace aaxtool
{
namespace
{

// A core that announces display updates resynchronises about three timer ticks (100 ms each)
// after it; the first wait also tells whether the core announces at all.
constexpr double kFirstResyncSeconds = 1.5;
constexpr double kLaterResyncSeconds = 1.0;
constexpr int kMaxBlockSize = 65536;
constexpr double kMaxTailSeconds = 3600.0;
// A latency beyond this is no processing delay but a core's nonsense; compensating it would render
// that much silence.
constexpr double kMaxCompensatedSeconds = 60.0;
constexpr const char* kBypassID = "MasterBypassID";

Layout chooseLayout(const std::string& name, int channels)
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

void checkOptions(const RenderOptions& options)
{
    if (options.blockSize < 1 || options.blockSize > kMaxBlockSize)
        throw ToolError("--block must be from 1 to " + std::to_string(kMaxBlockSize) + " samples");
    if (!(options.tempo >= 1.0 && options.tempo <= 999.0))
        throw ToolError("--tempo must be from 1 to 999 BPM");
    if (!(options.tail >= 0.0 && options.tail <= kMaxTailSeconds))
        throw ToolError("--tail must be from 0 to " + std::to_string(static_cast<int>(kMaxTailSeconds)) +
                        " seconds");
    if (options.seconds >= 0.0)
    {
        if (options.sampleRate < 8000 || options.sampleRate > 384000)
            throw ToolError("--sample-rate must be from 8000 to 384000 Hz");
        if (options.channels < 1 || options.channels > 2)
            throw ToolError("--channels must be 1 or 2");
        // The cap first: a length beyond it is no number of frames to round.
        const double samples = (options.seconds + options.tail) * options.sampleRate * options.channels;
        if (samples > static_cast<double>(kMaxInputSamples))
            throw ToolError("--seconds and --tail give more than " + std::to_string(kMaxInputSamples) +
                            " samples");
        if (std::llround(options.seconds * options.sampleRate) < 1)
            throw ToolError("--seconds must give at least one sample");
    }
}

std::string levelsText(const AudioLevels& levels)
{
    if (levels.finite == 0 && levels.nonFinite > 0)
        return "no level: all " + std::to_string(levels.nonFinite) + " samples are NaN or Inf";
    std::string text = "peak " + dbfsText(levels.peak) + ", RMS " + dbfsText(levels.rms);
    if (levels.nonFinite > 0)
        text += " (of the finite samples; " + std::to_string(levels.nonFinite) + " are NaN or Inf)";
    return text;
}

// What the levels do not tell: NaN or Inf in the output, and samples above full scale, each with
// what the written file holds there. Warnings, not errors: the render itself succeeded.
void warnAboutOutput(const AudioLevels& levels, const AudioFormat& format, int sampleRate)
{
    const bool keeps = format.keepsEveryValue;
    if (levels.nonFinite > 0)
        std::cerr << "aaxhost: warning: the output holds " << levels.nonFinite
                  << " samples that are not finite, the first "
                  << describeSample(*levels.firstNonFinite, sampleRate)
                  << (keeps ? "; the " + format.name + " file keeps them as they are"
                            : "; " + format.name + " cannot store them: the file holds silence (0) there")
                  << "\n";
    if (levels.aboveFullScale > 0)
        std::cerr << "aaxhost: warning: the output peaks at " << dbfsText(levels.peak) << ": "
                  << levels.aboveFullScale << " samples are above 0 dBFS"
                  << (keeps ? "; the " + format.name + " file keeps their values"
                            : "; the " + format.name + " file is clipped there")
                  << "\n";
}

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

// A parameter has one source of values over the render: a --set value would only hold until the
// automation's first block.
void refuseSetAndAutomation(const std::vector<ParameterSetting>& settings, const Automation& automation)
{
    for (const auto& setting : settings)
        if (const auto* automated = automation.find(setting.id))
            throw ToolError("--set '" + setting.given + "' and --automation " + automation.file() +
                            " both give " + automated->name + " (" + automated->id +
                            ") its value: the automation holds it from the first block, so give it in one "
                            "of them");
}

std::string automatedNames(const Automation& automation)
{
    std::string names;
    for (const auto& parameter : automation.parameters())
        names += (names.empty() ? "" : ", ") + parameter.name + " (" + parameter.id + ")";
    return names;
}

// Why some automated values did not reach the core, or nothing.
std::string valuesNotTaken(const Automation& automation)
{
    std::string text;
    for (const auto& parameter : automation.parameters())
        if (parameter.changesNotTaken > 0)
            text += (text.empty() ? "" : "; ") + parameter.name + " (" + parameter.id + ") did not take " +
                    std::to_string(parameter.changesNotTaken) + " of the " +
                    std::to_string(parameter.changesSent) + " automated values sent";
    return text.empty() ? text : "the core did not take every automated value: " + text;
}

std::string automatedText(const AutomatedParameter& parameter)
{
    const auto count = parameter.keyframes.size();
    return parameter.name + " (" + parameter.id + "): " + std::to_string(count) +
           (count == 1 ? " keyframe, " : " keyframes, ") + std::to_string(parameter.changesSent) +
           (parameter.changesSent == 1 ? " value change sent" : " value changes sent") +
           (parameter.changesNotTaken > 0 ? " (" + std::to_string(parameter.changesNotTaken) + " not taken)"
                                          : "");
}

nlohmann::json automatedJson(const Automation& automation)
{
    auto list = nlohmann::json::array();
    for (const auto& parameter : automation.parameters())
        list.push_back({{"id", parameter.id},
                        {"name", parameter.name},
                        {"keyframes", parameter.keyframes.size()},
                        {"changesSent", parameter.changesSent},
                        {"changesNotTaken", parameter.changesNotTaken}});
    return list;
}

// " from the MIDI file's tempo map (3 tempos, meters 4/4, 3/4)".
std::string tempoMapText(const TempoMap& map)
{
    std::string text = " at the start, from the MIDI file's tempo map (" +
                       std::to_string(map.tempos().size()) +
                       (map.tempos().size() == 1 ? " tempo" : " tempos");
    constexpr std::size_t kMetersShown = 4; // --json lists them all
    for (std::size_t i = 0; i < map.meters().size() && i < kMetersShown; ++i)
        text += (i == 0 ? ", meters " : ", ") + std::to_string(map.meters()[i].numerator) + "/" +
                std::to_string(map.meters()[i].denominator);
    if (map.meters().size() > kMetersShown)
        text += " and " + std::to_string(map.meters().size() - kMetersShown) + " more";
    return text + ")";
}

nlohmann::json tempoMapJson(const TempoMap& map)
{
    nlohmann::json json{{"tempos", nlohmann::json::array()}, {"meters", nlohmann::json::array()}};
    for (const auto& tempo : map.tempos())
        json["tempos"].push_back(
            {{"quarters", tempo.quarters}, {"seconds", map.secondsAt(tempo.quarters)}, {"bpm", tempo.bpm}});
    for (const auto& meter : map.meters())
        json["meters"].push_back({{"quarters", meter.quarters},
                                  {"seconds", map.secondsAt(meter.quarters)},
                                  {"numerator", meter.numerator},
                                  {"denominator", meter.denominator}});
    return json;
}

// What the render gathered while the audio streamed past, besides the written file.
class Observations
{
public:
    Observations(int sampleRate, Layout layout, bool plot)
    {
        if (plot)
            sketch.emplace(sampleRate, static_cast<std::size_t>(inputChannels(layout)),
                           static_cast<std::size_t>(outputChannels(layout)));
    }

    void take(const RenderedBlock& block)
    {
        inputMeter.add(block.inputs, 0, block.sourceFrames, block.start);
        outputMeter.add(block.outputs, block.outputOffset, block.outputCount, block.outputFrame);
        for (std::size_t c = 0; c < block.inputs.size() && !inputSounds; ++c)
            inputSounds =
                std::any_of(block.inputs[c].begin(),
                            block.inputs[c].begin() + static_cast<std::ptrdiff_t>(block.sourceFrames),
                            [](float sample) { return sample != 0.0f; });
        // In the plug-in's time: each input on its own output, silence on an output without input.
        for (std::size_t c = 0; c < block.outputs.size() && untouchedSoFar; ++c)
            for (std::size_t i = 0; i < block.length && untouchedSoFar; ++i)
                untouchedSoFar = block.outputs[c][i] == (c < block.inputs.size() ? block.inputs[c][i] : 0.0f);
        if (sketch)
        {
            sketch->addInput(block.inputs, 0, block.spanFrames);
            sketch->addOutput(block.outputs, block.outputOffset, block.outputCount);
        }
    }

    LevelMeter inputMeter, outputMeter;
    bool inputSounds = false;
    bool untouchedSoFar = true;
    std::optional<PlotSketch> sketch;
};

// What is shared by every render of the command: read once.
struct Material
{
    std::vector<MidiEvent> midi;
    // Where the transport stands: the MIDI file's tempo map and meters, or --tempo.
    TempoMap tempoMap{120.0};
    bool tempoFromMidi = false;
    std::optional<StateFile> loaded;
};

struct SetValue
{
    std::string id;
    double value;
    std::string text;
};

// One render's summary.
struct RenderReport
{
    std::string input; // empty: silence in
    std::string output;
    std::string format;
    std::string core;
    Layout layout = Layout::Stereo;
    int sampleRate = 0;
    RenderTotals totals;
    int64_t tailFrames = 0;
    int latency = 0;
    bool compensated = false;
    std::size_t midiPastEnd = 0;
    bool bypassed = false;
    bool untouched = false;
    AudioLevels in, out;
    std::vector<SetValue> setValues;
    std::vector<std::string> notSet;
    std::string notSetReason;
    double tempo = 120.0; // at the start
    bool tempoFromMidi = false;
    nlohmann::json tempoMap;
    std::string tempoMapText; // empty unless the tempo comes from the MIDI file
    nlohmann::json automated;
    std::vector<std::string> automatedLines;
};

// Releases the command's instance whatever ends its render: the next input gets a fresh one.
class InstanceRelease
{
public:
    InstanceRelease(PluginSession& session, aaxhost::Instance& instance)
        : session(session), instance(instance)
    {
    }
    ~InstanceRelease() { session.destroyInstance(instance); }
    InstanceRelease(const InstanceRelease&) = delete;
    InstanceRelease& operator=(const InstanceRelease&) = delete;

private:
    PluginSession& session;
    aaxhost::Instance& instance;
};

RenderReport renderJob(PluginSession& session, const RenderJob& job, const RenderOptions& options,
                       const Material& material, Progress& progress)
{
    std::unique_ptr<AudioSource> source;
    if (job.input.empty())
        source = std::make_unique<SilenceSource>(options.sampleRate, options.channels,
                                                 std::llround(options.seconds * options.sampleRate));
    else
    {
        progress.update("reading " + job.input);
        source = std::make_unique<AudioReader>(job.input);
        if (source->frames() && *source->frames() == 0)
            throw ToolError("the audio file " + job.input + " holds no samples");
    }
    const int rate = source->sampleRate();
    RenderSettings settings;
    settings.layout = chooseLayout(options.layout, source->channels());
    settings.blockSize = options.blockSize;
    settings.tempoMap = material.tempoMap;
    settings.midi = material.midi;
    settings.tailFrames = std::llround(options.tail * rate);

    progress.update("loading the plug-in");
    auto& instance = session.createInstance(settings.layout, static_cast<float>(rate));
    const InstanceRelease release(session, instance);
    auto& effect = *instance.effect();
    const auto wanted = parseSettings(options.settings, effect, session.location().corePath());
    Automation automation;
    if (!options.automation.empty())
    {
        automation = Automation(options.automation, effect, rate);
        refuseSetAndAutomation(wanted, automation);
        if (options.bypass && automation.find(kBypassID) != nullptr)
            throw ToolError("--bypass and --automation " + options.automation +
                            " both give the master bypass its value: give it in one of them");
    }

    const bool changesState = !wanted.empty() || options.program >= 0 || !options.loadState.empty() ||
                              !options.saveState.empty() || !automation.empty();
    bool announces = false;
    if (changesState)
    {
        progress.update("waiting for the core's first display update");
        announces = session.waitForResync(kFirstResyncSeconds);
    }
    // The core's own record: its identity goes with a saved state, its program count bounds
    // --program.
    const CoreIdentity core{session.coreFacts().uniqueID, session.coreFacts().version};
    const auto& loaded = material.loaded;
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
        const auto status = instance.restoreChunks(loaded->chunks);
        if (!status)
            throw ToolError("cannot restore the state " + options.loadState + ": " + status.message());
        if (announces)
            session.waitForResync(kLaterResyncSeconds);
    }
    if (options.program >= 0)
    {
        selectProgram(instance, options.program, session.coreFacts().programCount);
        if (announces)
            session.waitForResync(kLaterResyncSeconds);
    }
    const auto settingsOutcome = applySettings(instance, wanted, announces);
    const auto& missed = settingsOutcome.missed;
    progress.finish();
    if (!missed.empty())
    {
        const std::string notSet =
            "could not set " + joinedIds(missed, effect) + ": " + settingsOutcome.reason;
        if (options.strict)
            throw ToolError(notSet + " (--strict)");
        std::cerr << "aaxhost: warning: " << notSet << "\n";
    }
    if (options.bypass && effect.SetParameterNormalizedValue(kBypassID, 1.0) != 0)
        throw ToolError("the plug-in refused the master bypass");
    // --bypass or a --set of the bypass itself.
    double bypassValue = 0.0;
    effect.GetParameterNormalizedValue(kBypassID, &bypassValue);
    const bool bypassed = bypassValue >= 0.5;

    if (!automation.empty() && !announces)
    {
        const std::string held = "the core never announced a display update, so the plug-in holds host "
                                 "values back: the automation of " +
                                 automatedNames(automation) + " does not reach the core";
        if (options.strict)
            throw ToolError(held + " (--strict)");
        std::cerr << "aaxhost: warning: " << held << "\n";
    }
    if (!automation.empty())
        settings.beforeBlock = [&](int64_t firstFrame, int64_t frames)
        { automation.beforeBlock(effect, firstFrame, frames); };

    const int latency = reportedLatency(instance);
    if (options.compensateLatency)
    {
        if (latency < 0)
            throw ToolError("the plug-in reports a negative latency (" + std::to_string(latency) +
                            " samples), which --compensate-latency cannot remove");
        if (latency > kMaxCompensatedSeconds * rate)
            throw ToolError("the plug-in reports a latency of " + std::to_string(latency) +
                            " samples, more than " +
                            std::to_string(static_cast<int>(kMaxCompensatedSeconds)) +
                            " s: --compensate-latency does not render that much");
        settings.latencyFrames = latency;
    }

    // Every output is written aside first; the set moves all of them into place, or none.
    OutputSet outputs;
    AudioWriter writer(outputs.add(job.output).workPath(), job.format, rate, outputChannels(settings.layout));
    Observations seen(rate, settings.layout, !options.plot.empty());
    const auto totals = renderStream(
        instance, *source, settings,
        [&](const RenderedBlock& block)
        {
            writer.write(block.outputs, block.outputOffset, block.outputCount);
            seen.take(block);
        },
        progress);
    if (totals.sourceFrames == 0)
        throw ToolError("the audio file " + job.input + " holds no samples");
    const std::string notTaken = announces ? valuesNotTaken(automation) : std::string();
    if (!notTaken.empty() && options.strict)
        throw ToolError(notTaken + " (--strict)");
    progress.update("writing " + job.output);
    writer.close();
    if (seen.sketch)
    {
        const std::string name =
            job.input.empty() ? "silence" : std::filesystem::path(job.input).filename().string();
        const std::string title = name + " through LKH Ombrette (" + layoutName(settings.layout) +
                                  (bypassed ? ", bypassed" : "") + ")";
        progress.update("drawing " + options.plot);
        writePlot(outputs.add(options.plot).workPath(), *seen.sketch, title,
                  automation.lanes(totals.outputFrames, settings.blockSize));
    }
    if (!options.saveState.empty())
    {
        std::vector<aaxhost::Chunk> savedChunks;
        const auto status = instance.saveChunks(savedChunks);
        if (!status)
            throw ToolError("cannot save the plug-in's state: " + status.message());
        writeStateFile(outputs.add(options.saveState).workPath(), savedChunks, core);
    }
    progress.finish();
    outputs.commit();

    RenderReport report;
    report.input = job.input;
    report.output = job.output;
    report.format = job.format.name;
    report.core = session.location().corePath();
    report.layout = settings.layout;
    report.sampleRate = rate;
    report.totals = totals;
    report.tailFrames = settings.tailFrames;
    report.latency = latency;
    report.compensated = settings.latencyFrames > 0;
    report.midiPastEnd = settings.midi.size() - totals.midiEvents;
    report.bypassed = bypassed;
    // Said only of a core that was called with sound: a bypassed render passes the input by design,
    // and silence in and out says nothing of the core.
    report.untouched = !bypassed && seen.inputSounds && seen.untouchedSoFar;
    report.in = seen.inputMeter.levels();
    report.out = seen.outputMeter.levels();
    // The values that reached the core, as the plug-in holds them after the render.
    for (const auto& setting : settingsOutcome.reached)
    {
        double value = 0.0;
        effect.GetParameterNormalizedValue(setting.id.c_str(), &value);
        report.setValues.push_back({setting.id, value, valueText(effect, setting.id, value)});
    }
    for (const auto& setting : missed)
        report.notSet.push_back(setting.id);
    report.notSetReason = missed.empty() ? "" : settingsOutcome.reason;
    report.tempo = settings.tempoMap.at(0.0).bpm;
    report.tempoFromMidi = material.tempoFromMidi;
    report.tempoMap = tempoMapJson(settings.tempoMap);
    if (material.tempoFromMidi)
        report.tempoMapText = tempoMapText(settings.tempoMap);
    report.automated = automatedJson(automation);
    for (const auto& parameter : automation.parameters())
        report.automatedLines.push_back(automatedText(parameter));
    warnAboutOutput(report.out, job.format, rate);
    if (!notTaken.empty())
        std::cerr << "aaxhost: warning: " << notTaken << "\n";
    return report;
}

nlohmann::json reportJson(const RenderReport& report, const RenderOptions& options)
{
    const auto pathOrNull = [](const std::string& path) { return valueOrNull(!path.empty(), path); };
    const double seconds = static_cast<double>(report.totals.outputFrames) / report.sampleRate;
    const double speed = report.totals.wallSeconds > 0.0 ? seconds / report.totals.wallSeconds : 0.0;
    nlohmann::json summary{{"input", pathOrNull(report.input)},
                           {"output", report.output},
                           {"format", report.format},
                           {"core", report.core},
                           {"layout", layoutName(report.layout)},
                           {"sampleRate", report.sampleRate},
                           {"frames", report.totals.outputFrames},
                           {"seconds", seconds},
                           {"inputFrames", report.totals.sourceFrames},
                           {"tailFrames", report.tailFrames},
                           {"latency", report.latency},
                           {"latencyCompensated", report.compensated},
                           {"blockSize", options.blockSize},
                           {"blocks", report.totals.blocks},
                           {"paddedFrames", report.totals.paddedFrames},
                           {"midi", pathOrNull(options.midi)},
                           {"midiEvents", report.totals.midiEvents},
                           {"midiEventsPastEnd", report.midiPastEnd},
                           {"tempo", report.tempo},
                           {"tempoFromMidi", report.tempoFromMidi},
                           {"tempoMap", report.tempoMap},
                           {"automation", pathOrNull(options.automation)},
                           {"automated", report.automated},
                           {"bypassed", report.bypassed},
                           {"program", valueOrNull(options.program >= 0, options.program)},
                           {"loadedState", pathOrNull(options.loadState)},
                           {"inputPeak", report.in.peak},
                           {"inputRms", report.in.rms},
                           {"inputNonFinite", report.in.nonFinite},
                           {"outputPeak", report.out.peak},
                           {"outputRms", report.out.rms},
                           {"outputNonFinite", report.out.nonFinite},
                           {"outputAboveFullScale", report.out.aboveFullScale},
                           {"wallSeconds", report.totals.wallSeconds},
                           {"realTimeFactor", speed},
                           {"untouched", report.untouched},
                           {"plot", pathOrNull(options.plot)},
                           {"state", pathOrNull(options.saveState)},
                           {"set", nlohmann::json::array()},
                           {"notSet", report.notSet},
                           {"notSetReason", valueOrNull(!report.notSetReason.empty(), report.notSetReason)}};
    for (const auto& set : report.setValues)
        summary["set"].push_back({{"id", set.id}, {"value", set.value}, {"text", set.text}});
    return summary;
}

void printReport(const RenderReport& report, const RenderOptions& options)
{
    const auto& totals = report.totals;
    const double seconds = static_cast<double>(totals.outputFrames) / report.sampleRate;
    const double speed = totals.wallSeconds > 0.0 ? seconds / totals.wallSeconds : 0.0;
    char line[256];
    std::cout << "Rendered " << (report.input.empty() ? "silence" : report.input) << " -> " << report.output
              << " (" << report.format << ")\n";
    std::snprintf(line, sizeof(line), "  Layout:      %s, %d Hz, blocks of %d, tempo %.1f BPM%s%s\n",
                  layoutName(report.layout), report.sampleRate, options.blockSize, report.tempo,
                  report.tempoMapText.c_str(), report.bypassed ? ", bypassed" : "");
    std::cout << line;
    std::snprintf(line, sizeof(line), "  Duration:    %.3f s (%lld frames), %ld block%s", seconds,
                  static_cast<long long>(totals.outputFrames), totals.blocks, totals.blocks == 1 ? "" : "s");
    std::cout << line;
    if (totals.paddedFrames > 0)
        std::cout << (totals.blocks == 1 ? " (filled up with " : " (the last filled up with ")
                  << totals.paddedFrames << " frames of silence)";
    std::cout << ", " << totals.midiEvents << (totals.midiEvents == 1 ? " MIDI event" : " MIDI events");
    if (report.midiPastEnd > 0)
        std::cout << " (" << report.midiPastEnd << " more at or after the end of the audio, not sent)";
    std::cout << "\n";
    if (report.tailFrames > 0)
    {
        std::snprintf(line, sizeof(line),
                      "  Tail:        %.3f s (%lld frames of silence in after the input)\n",
                      static_cast<double>(report.tailFrames) / report.sampleRate,
                      static_cast<long long>(report.tailFrames));
        std::cout << line;
    }
    std::snprintf(line, sizeof(line), "  Latency:     %d samples", report.latency);
    std::cout << line;
    if (report.latency != 0)
    {
        std::snprintf(line, sizeof(line), " (%.2f ms)", 1000.0 * report.latency / report.sampleRate);
        std::cout << line
                  << (report.compensated ? ", compensated: the plug-in's first " +
                                               std::to_string(report.latency) + " output samples left out"
                                         : std::string(", not compensated: the output lags the input "
                                                       "(--compensate-latency lines them up)"));
    }
    std::cout << "\n";
    std::cout << "  Input:       " << (report.input.empty() ? "silence" : levelsText(report.in)) << "\n";
    std::cout << "  Output:      " << levelsText(report.out) << "\n";
    std::snprintf(line, sizeof(line), "  Wall time:   %.3f s, %.1fx real time\n", totals.wallSeconds, speed);
    std::cout << line;
    for (const auto& set : report.setValues)
    {
        std::snprintf(line, sizeof(line), "  Set:         %s = %.4f (%s)\n", set.id.c_str(), set.value,
                      set.text.c_str());
        std::cout << line;
    }
    for (const auto& automated : report.automatedLines)
        std::cout << "  Automated:   " << automated << "\n";
    if (report.untouched)
        std::cout
            << "  Note:        the core left the audio untouched: the output is the input as the plug-in "
               "handed it to the core\n";
    if (!options.plot.empty())
        std::cout << "  Plot:        " << options.plot << "\n";
    if (!options.saveState.empty())
        std::cout << "  State:       " << options.saveState << "\n";
}

} // namespace

int runRender(const RenderOptions& options)
{
    checkOptions(options);
    const RenderPlan plan = planRender(options);
    Material material;
    material.tempoMap = TempoMap(options.tempo);
    if (!options.midi.empty())
    {
        // The transport follows the file's tempo map and meters; --tempo overrides its tempos.
        MidiSong song = readMidiSong(options.midi);
        material.midi = std::move(song.events);
        material.tempoFromMidi = song.hasTempos && !options.tempoGiven;
        material.tempoMap = material.tempoFromMidi ? song.tempoMap : song.tempoMap.withTempo(options.tempo);
    }
    if (!options.loadState.empty())
        material.loaded = readStateFile(options.loadState);

    Progress progress;
    progress.update("loading the plug-in");
    PluginSession session(options.plugin);
    if (!plan.several)
    {
        const auto report = renderJob(session, plan.jobs[0], options, material, progress);
        if (options.json)
        {
            nlohmann::json summary = jsonReport("render");
            summary.update(reportJson(report, options));
            std::cout << jsonText(std::move(summary), 2) << "\n";
        }
        else
            printReport(report, options);
        return 0;
    }

    // Each input on a fresh instance; one that fails is named and the others still render.
    nlohmann::json summary = jsonReport("render");
    summary["outputDir"] = options.outputDir;
    summary["renders"] = nlohmann::json::array();
    summary["failed"] = nlohmann::json::array();
    for (const auto& job : plan.jobs)
    {
        try
        {
            const auto report = renderJob(session, job, options, material, progress);
            if (options.json)
                summary["renders"].push_back(reportJson(report, options));
            else
                printReport(report, options);
        }
        catch (const CoreRefused&)
        {
            throw; // every input would fail alike
        }
        catch (const ToolError& error)
        {
            if (interruption() != 0)
                throw;
            progress.finish();
            const std::string message = utf8Text(error.what());
            std::cerr << "aaxhost: error: " << job.input << ": " << message << "\n";
            summary["failed"].push_back({{"input", job.input}, {"output", job.output}, {"error", message}});
        }
    }
    const bool allRendered = summary["failed"].empty();
    if (options.json)
        std::cout << jsonText(std::move(summary), 2) << "\n";
    return allRendered ? 0 : 1;
}

} // namespace aaxtool
