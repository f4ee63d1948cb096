/*
 * Renders one input, a file or generated silence, through a fresh plug-in instance, writes the
 * audio with an optional plot and saved state, and reports what happened. checkRenderOptions tests
 * the option ranges and readMaterial loads the MIDI and state data, apart from any single render.
 * renderJob then makes a JobRun, whose phases hand each other the source, instance, settings and
 * totals through its members and so depend on their order. During streaming each block goes both
 * to the writer and to Observations, from which the summary draws its levels and warnings.
 */
#include "aaxhost/render/RenderJob.h"

#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/audio/AudioReader.h"
#include "aaxhost/audio/AudioWriter.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/OutputSet.h"
#include "aaxhost/plot/Plot.h"
#include "aaxhost/render/Automation.h"
#include "aaxhost/render/Renderer.h"
#include "aaxhost/session/Latency.h"
#include "aaxhost/session/ParameterSettings.h"
#include "aaxhost/session/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

namespace aaxtool
{
namespace
{

constexpr int kMaxBlockSize = 65536;
constexpr double kMaxTailSeconds = 3600.0;
// A latency beyond this is no processing delay but a core's nonsense; compensating it would render
// that much silence.
constexpr double kMaxCompensatedSeconds = 60.0;

// What --strict makes an error: else a warning, and the render goes on.
void strictOrWarn(const std::string& message, bool strict)
{
    if (strict)
        throw ToolError(message + " (--strict)");
    std::cerr << "aaxhost: warning: " << message << "\n";
}

// A name given on the command line decides without a look at the channel count. With no name the
// count decides, and one channel gives mono-stereo, not mono.
Layout chooseLayout(const std::string& name, int channels)
{
    if (name == "mono")
        return Layout::Mono;
    if (name == "mono-stereo")
        return Layout::MonoStereo;
    if (name == "stereo")
        return Layout::Stereo;
    if (!name.empty())
        throw UsageError("unknown layout '" + name + "': use mono, mono-stereo or stereo");
    if (channels == 1)
        return Layout::MonoStereo;
    if (channels == 2)
        return Layout::Stereo;
    throw ToolError("the plug-in takes 1 or 2 channels; the input has " + std::to_string(channels));
}

// What the levels do not tell: NaN or Inf in the output, and samples above full scale, each with
// what the written file holds there. Warnings, not errors: the render itself succeeded.
void warnAboutOutput(const AudioLevels& levels, const AudioFormat& format, int sampleRate)
{
    const bool keeps = format.keepsEveryValue;
    // firstNonFinite is dereferenced only where the count says there is one.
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

// Each setting's index picks its row in the parameter table, so the settings must have been parsed
// against this same effect.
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
    // The counters are filled while blocks are rendered, so this tells something only after the
    // render. An empty text means nothing was refused.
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

// Like the text lines, it copies the counters as they stand, so it is called once the render is
// over.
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

// What the render gathered while the audio streamed past, besides the written file.
class Observations
{
public:
    // The sketch exists only when a plot is wanted; renderAndWrite later takes its presence as the
    // sign to draw one.
    Observations(int sampleRate, Layout layout, bool plot)
    {
        if (plot)
            sketch.emplace(sampleRate, static_cast<std::size_t>(inputChannels(layout)),
                           static_cast<std::size_t>(outputChannels(layout)));
    }

    // Called once for each rendered block, in stream order, since the meters and flags build up
    // over the whole render.
    void take(const RenderedBlock& block)
    {
        // The input is measured over the block's source frames, the output over the same range
        // that renderAndWrite hands to the writer, so the output levels describe what the file was
        // given.
        inputMeter.add(block.inputs, 0, block.sourceFrames, block.start);
        outputMeter.add(block.outputs, block.outputOffset, block.outputCount, block.outputFrame);
        // One sample other than zero settles the question, and later blocks are not searched
        // again.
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
    // True until disproved, so it is true before any block as well; summary() therefore also asks
    // for inputSounds.
    bool untouchedSoFar = true;
    std::optional<PlotSketch> sketch;
};

// Releases the command's instance whatever ends its render: the next input gets a fresh one.
class InstanceRelease
{
public:
    InstanceRelease(PluginSession& session, aaxhost::Instance& instance)
        : session(session), instance(instance)
    {
    }
    // The session must outlive this object, and nobody else may destroy the instance.
    ~InstanceRelease() { session.destroyInstance(instance); }
    // A copy would destroy the same instance a second time.
    InstanceRelease(const InstanceRelease&) = delete;
    InstanceRelease& operator=(const InstanceRelease&) = delete;

private:
    PluginSession& session;
    aaxhost::Instance& instance;
};

// One render, phase by phase; each phase leaves what the next needs in the members.
class JobRun
{
public:
    // All five arguments are kept as references, so they must live until run() has returned.
    JobRun(PluginSession& session, const RenderJob& job, const RenderOptions& options,
           const Material& material, Progress& progress)
        : session(session), job(job), options(options), material(material), progress(progress)
    {
    }

    // The order carries meaning. The source gives the rate and layout the instance is created
    // with; the bypass comes after the state, which could otherwise switch it back; the latency is
    // read once the state and bypass it may depend on are set.
    RenderReport run()
    {
        openInput();
        loadInstance();
        bringToState();
        setBypass();
        prepareAutomation();
        prepareLatency();
        renderAndWrite();
        return summary();
    }

private:
    void openInput()
    {
        // An empty input name stands for silence of the requested length: 0.5 s at 48000 Hz is
        // 24000 frames.
        if (job.input.empty())
            source = std::make_unique<SilenceSource>(options.sampleRate, options.channels,
                                                     std::llround(options.seconds * options.sampleRate));
        else
        {
            progress.update("reading " + job.input);
            source = std::make_unique<AudioReader>(job.input);
            // Only a source that knows its length can be refused here; for the others
            // renderAndWrite checks the frames actually read.
            if (source->frames() && *source->frames() == 0)
                throw ToolError("the audio file " + job.input + " holds no samples");
        }
        // From here on the source's rate counts, for files too, where the --sample-rate value
        // plays no part.
        rate = source->sampleRate();
        settings.layout = chooseLayout(options.layout, source->channels());
        settings.blockSize = options.blockSize;
        // The tempo map and the events are copied, because the material is const and may serve
        // further renders.
        settings.tempoMap = material.tempoMap;
        settings.midi = material.midi;
        // Seconds become frames at the source's rate: 1.5 s at 44100 Hz is 66150.
        settings.tailFrames = std::llround(options.tail * rate);
    }

    // A fresh instance, with the values and the automation the command line gives checked against
    // its parameters.
    void loadInstance()
    {
        progress.update("loading the plug-in");
        instance = &session.createInstance(settings.layout, static_cast<float>(rate));
        // Armed right after creation, so that an exception in any later step still gives the
        // instance back.
        release.emplace(session, *instance);
        effect = instance->effect();
        // Only parsed and checked here; bringToState applies the values once the state and the
        // program are in place.
        wanted = parseSettings(options.settings, *effect, session.location().corePath());
        // Without an automation file the member stays default-constructed, and later phases test
        // it with empty().
        if (options.automation.empty())
            return;
        automation = Automation(options.automation, *effect, rate, session.location().corePath());
        refuseSetAndAutomation(wanted, automation);
        // The automation would overwrite the value setBypass gives, so the two are refused
        // together.
        if (options.bypass && automation.find(kBypassID) != nullptr)
            throw ToolError("--bypass and --automation " + options.automation +
                            " both give the master bypass its value: give it in one of them");
    }

    // The saved state, the program and the --set values, in that order, each waited for where the
    // core announces its display updates.
    void bringToState()
    {
        // The wait is needed only when values are to go in or state is to come out. Otherwise
        // `announces` stays false, and none of the later steps that ask for it have anything to
        // do. A negative program means none was chosen.
        const bool changesState = !wanted.empty() || options.program >= 0 || !options.loadState.empty() ||
                                  !options.saveState.empty() || !automation.empty();
        if (changesState)
        {
            progress.update("waiting for the core's first display update");
            const auto first = session.waitForFirstResync(*instance);
            // A core that announced only while playing sets both flags; one that announced without
            // it sets just the first.
            announces = first != PluginSession::FirstResync::None;
            announcesWhilePlaying = first == PluginSession::FirstResync::WhilePlaying;
        }
        // The core's own record: its identity goes with a saved state, its program count bounds
        // --program.
        core = CoreIdentity{session.coreFacts().uniqueID, session.coreFacts().version};
        const auto& loaded = material.loaded;
        // A state that carries no core identity passes without remark, as there is nothing to
        // compare.
        if (loaded && loaded->core && *loaded->core != core)
            strictOrWarn("the state " + options.loadState + " was saved over the core with " +
                             coreIdentityText(*loaded->core) + "; this core has " + coreIdentityText(core),
                         options.strict);
        // The saved state goes first because restoring it later could overwrite the program and
        // the --set values.
        if (loaded && !loaded->chunks.empty())
        {
            // A failed restore ends the render with or without --strict, unlike the differing core
            // above.
            const auto status = instance->restoreChunks(loaded->chunks);
            if (!status)
                throw ToolError("cannot restore the state " + options.loadState + ": " + status.message());
            // From a core that never announced an update there is nothing to wait for.
            if (announces)
                waitForLaterResync();
        }
        if (options.program >= 0)
        {
            selectProgram(*instance, options.program, session.coreFacts().programCount);
            if (announces)
                waitForLaterResync();
        }
        // Called even with no settings. The outcome divides them into reached and missed, and
        // summary() reports both.
        settingsOutcome = applySettings(*instance, wanted, announces);
        // The progress display is finished before a warning can be printed.
        progress.finish();
        if (!settingsOutcome.missed.empty())
            strictOrWarn("could not set " + joinedIds(settingsOutcome.missed, *effect) + ": " +
                             settingsOutcome.reason,
                         options.strict);
    }

    // A core that announced only while the instance played is played again while it is waited for.
    void waitForLaterResync()
    {
        if (announcesWhilePlaying)
            session.waitForResyncWhilePlaying(*instance, kLaterResyncSeconds);
        else
            session.waitForResync(kLaterResyncSeconds);
    }

    void setBypass()
    {
        // The parameter is touched only when --bypass was given; a status other than 0 means the
        // plug-in refused it.
        if (options.bypass && effect->SetParameterNormalizedValue(kBypassID, 1.0) != 0)
            throw ToolError("the plug-in refused the master bypass");
        // --bypass or a --set of the bypass itself.
        double bypassValue = 0.0;
        // Read back from the plug-in, not taken from the option, since a restored state can switch
        // the bypass on as well.
        effect->GetParameterNormalizedValue(kBypassID, &bypassValue);
        // The normalized value runs from 0 to 1, and the upper half counts as on.
        bypassed = bypassValue >= 0.5;
    }

    void prepareAutomation()
    {
        if (automation.empty())
            return;
        // Without --strict the hook below is installed all the same, so the plug-in still receives
        // the automation.
        if (!announces)
            strictOrWarn("the core never announced a display update, so the plug-in holds host values "
                         "back: the automation of " +
                             automatedNames(automation) + " does not reach the core",
                         options.strict);
        // The lambda reaches the automation and the effect through `this`, so these settings must
        // not be used after the JobRun is gone.
        settings.beforeBlock = [this](int64_t firstFrame, int64_t frames)
        { automation.beforeBlock(*effect, firstFrame, frames); };
    }

    void prepareLatency()
    {
        // Kept for the report even when it is not compensated.
        latency = reportedLatency(*instance);
        if (!options.compensateLatency)
            return;
        // A negative value is an error only here, where frames would have to be removed; otherwise
        // it is simply reported.
        if (latency < 0)
            throw ToolError("the plug-in reports a negative latency (" + std::to_string(latency) +
                            " samples), which --compensate-latency cannot remove");
        // At 48000 Hz the limit is 2880000 samples.
        if (latency > kMaxCompensatedSeconds * rate)
            throw ToolError("the plug-in reports a latency of " + std::to_string(latency) +
                            " samples, more than " +
                            std::to_string(static_cast<int>(kMaxCompensatedSeconds)) +
                            " s: --compensate-latency does not render that much");
        // Set only on this path, so summary() can tell compensation from a value above zero. A
        // latency of 0 is reported as not compensated even with the option given.
        settings.latencyFrames = latency;
    }

    // Every output is written aside first; the set moves all of them into place, or none.
    void renderAndWrite()
    {
        // Declared before the writer, so that on an exception the writer is destroyed first and
        // the set after it. A throw anywhere below skips commit() at the end.
        OutputSet outputs;
        AudioWriter writer(outputs.add(job.output).workPath(), job.format, rate,
                           outputChannels(settings.layout));
        // Created only now, because it needs the rate and the layout of the earlier phases.
        seen.emplace(rate, settings.layout, !options.plot.empty());
        totals = renderStream(
            *instance, *source, settings,
            [&](const RenderedBlock& block)
            {
                writer.write(block.outputs, block.outputOffset, block.outputCount);
                seen->take(block);
            },
            progress);
        // Catches a file whose length was unknown when it was opened. Silence cannot get here with
        // zero frames once checkRenderOptions has asked for at least one.
        if (totals.sourceFrames == 0)
            throw ToolError("the audio file " + job.input + " holds no samples");
        // For a core that never announced, prepareAutomation has already said that the automation
        // does not reach it, so the single values are not listed again.
        notTaken = announces ? valuesNotTaken(automation) : std::string();
        // Thrown before the commit, so a strict failure puts no output in place.
        if (!notTaken.empty() && options.strict)
            throw ToolError(notTaken + " (--strict)");
        progress.update("writing " + job.output);
        // The audio file must be complete before the commit moves it.
        writer.close();
        if (seen->sketch)
        {
            const std::string name =
                job.input.empty() ? "silence" : std::filesystem::path(job.input).filename().string();
            const std::string title = name + " through LKH Ombrette (" + layoutName(settings.layout) +
                                      (bypassed ? ", bypassed" : "") + ")";
            progress.update("drawing " + options.plot);
            // The plot joins the same set as the audio and gets its automation lanes for the
            // length actually rendered.
            writePlot(outputs.add(options.plot).workPath(), *seen->sketch, title,
                      automation.lanes(totals.outputFrames, settings.blockSize));
        }
        // Taken after the render, so it is the state the last block left, with what the automation
        // did, not the one the render began with.
        if (!options.saveState.empty())
        {
            std::vector<aaxhost::Chunk> savedChunks;
            const auto status = instance->saveChunks(savedChunks);
            if (!status)
                throw ToolError("cannot save the plug-in's state: " + status.message());
            writeStateFile(outputs.add(options.saveState).workPath(), savedChunks, core);
        }
        progress.finish();
        // Last of all, when the audio, the plot and the state are written: a failure in any of
        // them comes before this.
        outputs.commit();
    }

    RenderReport summary()
    {
        // Runs after the commit, so the warnings below concern files that are already in place.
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
        // What the renderer did not send lies past the end: 10 events in the file and 7 sent leave
        // 3.
        report.midiPastEnd = settings.midi.size() - totals.midiEvents;
        report.bypassed = bypassed;
        // Said only of a core that was called with sound: a bypassed render passes the input by
        // design, and silence in and out says nothing of the core.
        report.untouched = !bypassed && seen->inputSounds && seen->untouchedSoFar;
        report.in = seen->inputMeter.levels();
        report.out = seen->outputMeter.levels();
        // The values that reached the core, as the plug-in holds them after the render.
        const auto rows =
            settingsOutcome.reached.empty() ? std::vector<ParameterRow>() : readParameters(*effect);
        for (const auto& setting : settingsOutcome.reached)
        {
            // The plug-in is asked for the value it holds, which need not be exactly the one
            // requested.
            double value = 0.0;
            effect->GetParameterNormalizedValue(setting.id.c_str(), &value);
            const auto& name = rows[static_cast<std::size_t>(setting.index)].name;
            report.setValues.push_back(
                {setting.id, bareName(name, false), value, valueText(*effect, setting.id, value)});
        }
        // Filled only without --strict, as bringToState would have thrown otherwise.
        for (const auto& setting : settingsOutcome.missed)
            report.notSet.push_back(setting.id);
        report.notSetReason = settingsOutcome.missed.empty() ? "" : settingsOutcome.reason;
        // The tempo at the very start; a map from a MIDI file may change it later, which tempoMap
        // shows in full.
        report.tempo = settings.tempoMap.at(0.0).bpm;
        report.tempoFromMidi = material.tempoFromMidi;
        report.tempoMap = tempoMapJson(settings.tempoMap);
        // The readable form is given only when the tempos come from the MIDI file; the JSON above
        // is there in either case.
        if (material.tempoFromMidi)
            report.tempoMapText = tempoMapText(settings.tempoMap);
        report.automated = automatedJson(automation);
        for (const auto& parameter : automation.parameters())
            report.automatedLines.push_back(automatedText(parameter));
        warnAboutOutput(report.out, job.format, rate);
        warnAboutLateKeyframes();
        // Reached only without --strict, which has already thrown for the same text.
        if (!notTaken.empty())
            std::cerr << "aaxhost: warning: " << notTaken << "\n";
        return report;
    }

    // Keyframes the render ended before: the file was meant for longer audio.
    void warnAboutLateKeyframes() const
    {
        // The length of the written audio, so frames from 0 to end - 1 exist and a keyframe
        // exactly at `end` comes too late. With 48000 frames at 48000 Hz, one at 1.0 s is late and
        // one at frame 47999 is not.
        const int64_t end = totals.outputFrames;
        for (const auto& parameter : automation.parameters())
        {
            const auto late = std::find_if(parameter.keyframes.begin(), parameter.keyframes.end(),
                                           [end](const Keyframe& keyframe) { return keyframe.frame >= end; });
            if (late == parameter.keyframes.end())
                continue;
            // Counting from the first late keyframe to the last relies on the keyframes being in
            // ascending order of frame.
            const auto count = parameter.keyframes.end() - late;
            char text[160];
            std::snprintf(text, sizeof(text), "%s from %.3f s on, at or beyond the end of the audio (%.3f s)",
                          count == 1 ? "keyframe" : "keyframes", static_cast<double>(late->frame) / rate,
                          static_cast<double>(end) / rate);
            std::cerr << "aaxhost: warning: the automation file " << automation.file() << ": parameter '"
                      << parameter.name << "': " << count << " " << text << ", never reached\n";
        }
    }

    // The caller's objects; a JobRun owns none of them.
    PluginSession& session;
    const RenderJob& job;
    const RenderOptions& options;
    const Material& material;
    Progress& progress;

    std::unique_ptr<AudioSource> source;
    // In Hz, from the opened source; 0 until openInput has run.
    int rate = 0;
    RenderSettings settings;
    aaxhost::Instance* instance = nullptr;
    // Members are destroyed in reverse order, so the automation and the settings parsed against
    // the effect go before this releases the instance. `effect` points into that instance and is
    // of no use afterwards.
    std::optional<InstanceRelease> release;
    AAX_IACFEffectParameters_V2* effect = nullptr;
    std::vector<ParameterSetting> wanted;
    Automation automation;
    // Whether the core ever announced a display update. It decides if later changes are waited for
    // and if refused automation values are worth reporting.
    bool announces = false;
    bool announcesWhilePlaying = false; // only once the instance played blocks
    CoreIdentity core{};
    SettingsOutcome settingsOutcome;
    bool bypassed = false;
    // In samples, as the plug-in reports it, so it can be negative when no compensation is asked
    // for.
    int latency = 0;
    std::optional<Observations> seen;
    RenderTotals totals;
    std::string notTaken;
};

} // namespace

// Covers what can be judged from the options alone; limits that depend on the input or the core
// are tested during the render.
void checkRenderOptions(const RenderOptions& options)
{
    if (options.blockSize < 1 || options.blockSize > kMaxBlockSize)
        throw UsageError("--block must be from 1 to " + std::to_string(kMaxBlockSize) + " samples");
    // Phrased as the negation of the valid range so that NaN, which fails every such comparison,
    // is refused too. The tail check below does the same.
    if (!(options.tempo >= 1.0 && options.tempo <= 999.0))
        throw UsageError("--tempo must be from 1 to 999 BPM");
    if (!(options.tail >= 0.0 && options.tail <= kMaxTailSeconds))
        throw UsageError("--tail must be from 0 to " + std::to_string(static_cast<int>(kMaxTailSeconds)) +
                         " seconds");
    // A negative length means no silence is to be generated, and then the rate and the channel
    // count are not looked at.
    if (options.seconds >= 0.0)
    {
        if (options.sampleRate < 8000 || options.sampleRate > 384000)
            throw UsageError("--sample-rate must be from 8000 to 384000 Hz");
        if (options.channels < 1 || options.channels > 2)
            throw UsageError("--channels must be 1 or 2");
        // The cap first: a length beyond it is no number of frames to round.
        const double samples = (options.seconds + options.tail) * options.sampleRate * options.channels;
        // Counted over all channels: 10 s and a tail of 2 s at 48000 Hz in stereo are 1152000
        // samples.
        if (samples > static_cast<double>(kMaxInputSamples))
            throw UsageError("--seconds and --tail give more than " + std::to_string(kMaxInputSamples) +
                             " samples");
        // Tested after rounding, just as openInput computes the length: at 8000 Hz, 0.00005 s is
        // 0.4 of a frame and refused, 0.0001 s rounds to one and passes.
        if (std::llround(options.seconds * options.sampleRate) < 1)
            throw UsageError("--seconds must give at least one sample");
    }
}

// Keeps what does not depend on the audio input, so the files need not be read again for each
// render.
Material readMaterial(const RenderOptions& options)
{
    Material material;
    // Without a MIDI file this single tempo holds for the whole render.
    material.tempoMap = TempoMap(options.tempo);
    if (!options.midi.empty())
    {
        // The transport follows the file's tempo map and meters; --tempo overrides its tempos.
        MidiSong song = readMidiSong(options.midi);
        material.midi = std::move(song.events);
        material.tempoFromMidi = song.hasTempos && !options.tempoGiven;
        // The file's map is used as it is only if it sets tempos and --tempo was not given; a file
        // with meters alone also takes options.tempo. The events keep the seconds readMidiSong
        // gave them; only the map changes.
        material.tempoMap = material.tempoFromMidi ? song.tempoMap : song.tempoMap.withTempo(options.tempo);
    }
    // Stays empty when no state was named, which bringToState tests before using it.
    if (!options.loadState.empty())
        material.loaded = readStateFile(options.loadState);
    return material;
}

RenderReport renderJob(PluginSession& session, const RenderJob& job, const RenderOptions& options,
                       const Material& material, Progress& progress)
{
    // The temporary lives until run() has returned its report, then its destructor releases the
    // instance.
    return JobRun(session, job, options, material, progress).run();
}

} // namespace aaxtool
