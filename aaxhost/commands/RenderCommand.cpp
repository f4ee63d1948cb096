// aaxhost render: audio files through the plug-in, block by block, as a host plays them. Input and
// output stream through one block at a time, so a file of any length renders in constant memory.
#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Command.h"
#include "aaxhost/commands/CommandOptions.h"
#include "aaxhost/files/StandardStreams.h"
#include "aaxhost/render/RenderJob.h"
#include "aaxhost/render/RenderPlan.h"
#include "aaxhost/system/Interruption.h"
#include "aaxhost/system/RunDeadline.h"
#include "aaxhost/system/StandardOutputAside.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace aaxtool
{
namespace
{

// Returns the exit code: 0 when the planned audio was rendered, 1 when at least one of several
// inputs failed. With a single job nothing is caught here, so its ToolError goes on to the caller
// instead of becoming a 1.
int runRender(const RenderOptions& options)
{
    checkRenderOptions(options);
    // One limit for the whole run: the object lives until the return, so planning, loading and all
    // inputs share it.
    const RunDeadline deadline(options.timeout, "the render");
    // Planned before the plug-in is loaded, so a plan that throws costs no load. When several is
    // false the plan must hold a job, as jobs[0] is then read with no look at the size.
    const RenderPlan plan = planRender(options);
    // The summary goes to standard error when the audio goes to standard output.
    const StandardOutputAside aside(!plan.several && isStandardStream(plan.jobs[0].output));
    // Read once and passed to each renderJob, so several inputs get the same material.
    const Material material = readMaterial(options);

    Progress progress;
    progress.update("loading the plug-in");
    // Declared after aside and therefore destroyed before it: the session begins and ends while
    // the StandardOutputAside object still exists.
    PluginSession session(options.plugin);
    if (!plan.several)
    {
        const auto report = renderJob(session, plan.jobs[0], options, material, progress);
        if (options.json)
        {
            nlohmann::json summary = jsonReport("render");
            // The report's keys join those of jsonReport at the top level; with several inputs
            // each report is an entry of "renders" instead.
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
    // Filled without --json too, because the exit code is taken from it. Setting it up here also
    // makes a run without failures print an empty array and not leave the key out.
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
            // After an interruption the error is not this input's own. Recording it would let the
            // loop start the next input; rethrowing ends the run.
            if (interruption() != 0)
                throw;
            progress.finish();
            const std::string message = lineText(error.what());
            std::cerr << "aaxhost: error: " << job.input << ": " << message << "\n";
            summary["failed"].push_back({{"input", job.input}, {"output", job.output}, {"error", message}});
        }
    }
    // Asked before the summary is moved into jsonText, since a moved-from object can't be relied
    // on to hold the list. With three inputs of which one fails, "failed" has one entry and the
    // run returns 1, though two outputs were rendered.
    const bool allRendered = summary["failed"].empty();
    if (options.json)
        std::cout << jsonText(std::move(summary), 2) << "\n";
    return allRendered ? 0 : 1;
}

// The constructor ties the command line options to the fields of options, the parser fills these,
// and run() hands them to runRender.
class RenderCommand final : public Command
{
public:
    explicit RenderCommand(CLI::App& tool)
        : Command(tool.add_subcommand(
              "render",
              "Render audio files (WAV, AIFF, FLAC) through the plug-in and print a summary: IN OUT, "
              "IN... --output-dir DIR, or --seconds N OUT with silence in"))
    {
        // Inputs and output arrive in one list; nothing here splits it or counts the names.
        app->add_option(
               "FILES", options.files,
               "IN OUT: the input audio file (1 or 2 channels) and the output (.wav/.aif(f) as 32-bit "
               "float, .flac 24-bit, unless --bit-depth); IN... with --output-dir; OUT alone with "
               "--seconds")
            ->type_name("IN... OUT");
        app->add_option("--output-dir", options.outputDir,
                        "Render every IN into this folder, each output named after its input")
            ->type_name("DIR");
        app->add_flag("--overwrite", options.overwrite,
                      "Replace outputs (OUT, --plot, --save-state) that exist; without it they are refused");
        app->add_option(
               "--bit-depth", options.bitDepth,
               "16, 24, 32 (integer PCM) or 32f (32-bit float); default 32f for WAV and AIFF, 24 for "
               "FLAC")
            ->type_name("16|24|32|32f");
        // Kept so that --sample-rate and --channels can name it in needs(): either of them without
        // --seconds is a parse error.
        auto* seconds =
            app->add_option("--seconds", options.seconds,
                            "Render this long without an input file (silence in, for cores that make sound "
                            "from MIDI)")
                ->type_name("N")
                ->check(notNegative());
        app->add_option("--sample-rate", options.sampleRate,
                        "With --seconds: the sample rate (default 48000)")
            ->type_name("HZ")
            ->check(isNumber())
            ->needs(seconds);
        app->add_option("--channels", options.channels, "With --seconds: 1 or 2 input channels (default 2)")
            ->type_name("N")
            ->check(isNumber())
            ->needs(seconds);
        app->add_option("--tail", options.tail,
                        "Render this many seconds past the end of the input, silence in (reverb and release "
                        "tails)")
            ->type_name("SECONDS")
            ->check(notNegative());
        app->add_flag("--compensate-latency", options.compensateLatency,
                      "Leave out the latency the plug-in reports from the start of the output and render "
                      "that much longer, so the output lines up with the input");
        app->add_option("--layout", options.layout,
                        "mono, mono-stereo or stereo; default: mono-stereo for 1 channel, stereo for 2");
        app->add_option("--block", options.blockSize, "Samples per block (default 512)")
            ->type_name("N")
            ->check(isNumber());
        oneValueEach(
            app->add_option("--set", options.settings,
                            "Set a parameter before rendering: ID (or name) = normalised value 0..1 or a "
                            "value text; repeatable"))
            ->type_name("ID=VALUE");
        app->add_option("--program", options.program, "Select the core's program N first")
            ->type_name("N")
            ->check(notNegative());
        app->add_option("--midi", options.midi, "Standard MIDI file played into the plug-in's MIDI node")
            ->type_name("FILE.mid");
        // The option itself is kept, because the number in options.tempo does not tell whether the
        // user gave it.
        tempo = app->add_option("--tempo", options.tempo,
                                "Transport tempo in BPM, playing from the start (default: the --midi file's "
                                "tempo map, else 120)")
                    ->type_name("BPM")
                    ->check(isNumber());
        app->add_option("--automation", options.automation,
                        "Keyframes per parameter over time, sent before the blocks they fall in (JSON)")
            ->type_name("FILE.json");
        app->add_flag("--bypass", options.bypass, "Render with the master bypass on");
        app->add_option("--load-state", options.loadState, "Restore a saved state first")->type_name("FILE");
        app->add_option("--save-state", options.saveState, "Save the state after rendering")
            ->type_name("FILE");
        app->add_option("--plot", options.plot, "Draw input, output and gain envelope into a PNG")
            ->type_name("FILE.png");
        app->add_flag("--strict", options.strict,
                      "Fail when a --set value does not reach the core or --load-state names a state saved "
                      "over another core (without it, these are warnings)");
        app->add_flag("--json", options.json, "Print the summary as JSON");
        addTimeoutOption(app, options.timeout);
        addPluginOptions(app, options.plugin);
    }

    int run() override
    {
        // Has to wait for the parser, as count() is 0 until then. With --tempo 120 the count is 1
        // and tempoGiven is true; without the option it is false, whatever number options.tempo
        // holds.
        options.tempoGiven = tempo->count() > 0;
        return runRender(options);
    }

private:
    // Owned by the CLI app, not by this class. The constructor sets it, so run() uses it without a
    // null check.
    CLI::Option* tempo = nullptr;
    RenderOptions options;
};

} // namespace

// The CLI app keeps references to the command's fields, so the returned object must stay alive
// until parsing and run() are over.
std::unique_ptr<Command> renderCommand(CLI::App& tool)
{
    return std::make_unique<RenderCommand>(tool);
}

} // namespace aaxtool
