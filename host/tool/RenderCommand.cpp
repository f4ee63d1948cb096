// aaxhost render: an audio file through the plug-in, block by block, as a host plays it.
#include "AudioFile.h"
#include "Commands.h"
#include "CoreReader.h"
#include "MidiFile.h"
#include "OutputFile.h"
#include "ParameterSettings.h"
#include "Plot.h"
#include "PluginSession.h"
#include "Renderer.h"
#include "StateChunks.h"
#include "StateFile.h"
#include "TemporaryPaths.h"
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
constexpr double kLaterResyncSeconds = 1.0;
constexpr int kMaxBlockSize = 65536;
constexpr const char* kBypassID = "MasterBypassID";

struct Level
{
    double peak = 0.0;
    double rms = 0.0;
};

Level levelOf(const Audio& audio)
{
    Level level;
    double sum = 0.0;
    std::size_t count = 0;
    for (const auto& channel : audio.channels)
        for (float sample : channel)
        {
            level.peak = std::max(level.peak, std::fabs(static_cast<double>(sample)));
            sum += static_cast<double>(sample) * sample;
            ++count;
        }
    level.rms = count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    return level;
}

double decibels(double value)
{
    return value > 0.0 ? 20.0 * std::log10(value) : -INFINITY;
}

std::string dbText(double value)
{
    char text[32];
    if (value <= 0.0)
        return "-inf dBFS";
    std::snprintf(text, sizeof(text), "%.2f dBFS", decibels(value));
    return text;
}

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

void checkOptions(const RenderOptions& options)
{
    if (options.blockSize < 1 || options.blockSize > kMaxBlockSize)
        throw ToolError("--block must be from 1 to " + std::to_string(kMaxBlockSize) + " samples");
    if (!(options.tempo >= 1.0 && options.tempo <= 999.0))
        throw ToolError("--tempo must be from 1 to 999 BPM");
    checkAudioExtension(options.output);
    checkWritable(options.output, "output file");
    if (!options.plot.empty())
    {
        if (std::filesystem::path(options.plot).extension() != ".png")
            throw ToolError("the plot " + options.plot + " must be a .png file");
        checkWritable(options.plot, "plot");
    }
    if (!options.saveState.empty())
        checkWritable(options.saveState, "state file");
    const auto same = [](const std::string& a, const std::string& b)
    {
        return !a.empty() && !b.empty() &&
               std::filesystem::weakly_canonical(a) == std::filesystem::weakly_canonical(b);
    };
    if (same(options.input, options.output))
        throw ToolError("the output file must not be the input file");
}

// True when every output is what the plug-in handed the core: each input on its own output, and
// silence on an output without input.
bool leftUntouched(const RenderResult& result)
{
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
    if (!options.midi.empty())
        settings.midi = readMidiFile(options.midi);
    std::vector<aaxhost::Chunk> loadedChunks;
    if (!options.loadState.empty())
        loadedChunks = readStateFile(options.loadState);

    Progress progress;
    progress.update("loading the plug-in");
    PluginSession session(options.plugin);
    auto& instance = session.createInstance(settings.layout, static_cast<float>(audio.sampleRate));
    auto& effect = *instance.effect();
    const auto wanted = parseSettings(options.settings, effect);

    const bool changesState =
        !wanted.empty() || options.program >= 0 || !options.loadState.empty() || !options.saveState.empty();
    bool announces = false;
    if (changesState)
    {
        progress.update("waiting for the core's first display update");
        announces = session.waitForResync(kFirstResyncSeconds);
    }
    if (!loadedChunks.empty())
    {
        const auto status = instance.restoreChunks(loadedChunks);
        if (!status)
            throw ToolError("cannot restore the state " + options.loadState + ": " + status.message());
        if (announces)
            session.waitForResync(kLaterResyncSeconds);
    }
    if (options.program >= 0)
    {
        const int programs = CoreReader(session.location().corePath()).programCount();
        selectProgram(instance, options.program, programs);
        if (announces)
            session.waitForResync(kLaterResyncSeconds);
    }
    const auto missed = applySettings(instance, wanted);
    progress.finish();
    if (!missed.empty())
        std::cerr << "aaxhost: warning: could not set " << joinedIds(missed, effect)
                  << ": the core never announced a display update, so the plug-in holds host values back, "
                     "and the core keeps its state in a bank chunk, not a parameter dump\n";
    if (options.bypass && effect.SetParameterNormalizedValue(kBypassID, 1.0) != 0)
        throw ToolError("the plug-in refused the master bypass");

    const auto result = render(instance, audio, settings, progress);

    // Every output is written aside first and moved into place only when all succeeded.
    OutputFile audioFile(options.output);
    writeAudio(audioFile.workPath(), result.output);
    std::optional<OutputFile> plotFile;
    if (!options.plot.empty())
    {
        plotFile.emplace(options.plot);
        const std::string title = std::filesystem::path(options.input).filename().string() +
                                  " through LKH Ombrette (" + layoutName(settings.layout) +
                                  (options.bypass ? ", bypassed" : "") + ")";
        writePlot(plotFile->workPath(), result.input, result.output, title);
    }
    std::optional<OutputFile> stateFile;
    if (!options.saveState.empty())
    {
        std::vector<aaxhost::Chunk> savedChunks;
        const auto status = instance.saveChunks(savedChunks);
        if (!status)
            throw ToolError("cannot save the plug-in's state: " + status.message());
        stateFile.emplace(options.saveState);
        writeStateFile(stateFile->workPath(), savedChunks);
    }
    CommitHold together;
    audioFile.commit();
    if (plotFile)
        plotFile->commit();
    if (stateFile)
        stateFile->commit();
    together.release();

    const bool untouched = !options.bypass && leftUntouched(result);
    const Level in = levelOf(result.input);
    const Level out = levelOf(result.output);
    const double seconds = audio.seconds();
    const double speed = result.wallSeconds > 0.0 ? seconds / result.wallSeconds : 0.0;
    if (options.json)
    {
        nlohmann::json summary = {{"input", options.input},
                                  {"output", options.output},
                                  {"layout", layoutName(settings.layout)},
                                  {"sampleRate", audio.sampleRate},
                                  {"frames", audio.frames()},
                                  {"seconds", seconds},
                                  {"blockSize", settings.blockSize},
                                  {"blocks", result.blocks},
                                  {"midiEvents", settings.midi.size()},
                                  {"tempo", settings.tempo},
                                  {"bypassed", options.bypass},
                                  {"inputPeak", in.peak},
                                  {"inputRms", in.rms},
                                  {"outputPeak", out.peak},
                                  {"outputRms", out.rms},
                                  {"wallSeconds", result.wallSeconds},
                                  {"realTimeFactor", speed},
                                  {"untouched", untouched}};
        if (!options.plot.empty())
            summary["plot"] = options.plot;
        if (!options.saveState.empty())
            summary["state"] = options.saveState;
        summary["notSet"] = nlohmann::json::array();
        for (const auto& setting : missed)
            summary["notSet"].push_back(setting.id);
        std::cout << jsonText(std::move(summary), 2) << "\n";
        return 0;
    }
    char line[256];
    std::cout << "Rendered " << options.input << " -> " << options.output << "\n";
    std::snprintf(line, sizeof(line), "  Layout:      %s, %d Hz, blocks of %d, tempo %.1f BPM%s\n",
                  layoutName(settings.layout), audio.sampleRate, settings.blockSize, settings.tempo,
                  options.bypass ? ", bypassed" : "");
    std::cout << line;
    std::snprintf(line, sizeof(line), "  Duration:    %.3f s (%zu frames), %ld blocks, %zu MIDI events\n",
                  seconds, audio.frames(), result.blocks, settings.midi.size());
    std::cout << line;
    std::cout << "  Input:       peak " << dbText(in.peak) << ", RMS " << dbText(in.rms) << "\n";
    std::cout << "  Output:      peak " << dbText(out.peak) << ", RMS " << dbText(out.rms) << "\n";
    std::snprintf(line, sizeof(line), "  Wall time:   %.3f s, %.1fx real time\n", result.wallSeconds, speed);
    std::cout << line;
    for (const auto& setting : wanted)
    {
        double value = 0.0;
        effect.GetParameterNormalizedValue(setting.id.c_str(), &value);
        std::snprintf(line, sizeof(line), "  Set:         %s = %.4f (%s)\n", setting.id.c_str(), value,
                      valueText(effect, setting.id, value).c_str());
        std::cout << line;
    }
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
