// aaxhost: a command-line front end over the stand-in AAX host, for the LKH Ombrette plug-in.
#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Commands.h"
#include "aaxhost/system/FolderGuardian.h"
#include "aaxhost/system/Interruption.h"
#include "aaxhost/system/ProcessSetup.h"
#include "aaxhost/validate/CheckSelection.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

using namespace aaxtool;

namespace
{

// CLI11's NonNegativeNumber names the largest double in its message.
const CLI::Validator notNegative(
    [](std::string& text)
    {
        double value = 0.0;
        if (!CLI::detail::lexical_cast(text, value))
            return "is not a number (" + text + ")";
        return value >= 0.0 ? std::string() : "must not be negative (" + text + ")";
    },
    "", "not negative");

void addPluginOptions(CLI::App* command, PluginChoice& plugin)
{
    command
        ->add_option("--bundle", plugin.bundle,
                     "The plug-in bundle (…/LKH Ombrette.aaxplugin); default: the one the build laid out")
        ->type_name("DIR");
    command
        ->add_option("--core", plugin.core,
                     "Run the plug-in over this VST 2.4 core, staged beside the module in a temporary bundle")
        ->type_name("FILE");
}

} // namespace

int main(int argc, char** argv)
{
    int guardianExit = 0;
    if (runAsFolderGuardian(argc, argv, guardianExit))
        return guardianExit;
    prepareProcess();

    CLI::App app{"Drives the LKH Ombrette AAX plug-in through the stand-in AAX host: describes it, lists its "
                 "parameters, renders audio through it, shows saved states and opens its editor."};
    app.name("aaxhost");
    app.set_version_flag("--version", std::string("aaxhost ") + toolVersion());
    app.require_subcommand(1);

    DescribeOptions describe;
    auto* describeCommand =
        app.add_subcommand("describe", "Register the plug-in and print its effect description");
    addPluginOptions(describeCommand, describe.plugin);
    describeCommand->add_flag("--json", describe.json, "Print JSON");

    ParamsOptions params;
    auto* paramsCommand = app.add_subcommand(
        "params", "Create and initialise an instance; list its parameters and the core's programs");
    addPluginOptions(paramsCommand, params.plugin);
    paramsCommand->add_flag(
        "--texts", params.texts,
        "List every distinct display text of each parameter at the values 0.00, 0.01 … 1.00");
    paramsCommand->add_flag("--json", params.json, "Print JSON (with the ranges and texts)");

    RenderOptions render;
    auto* renderCommand = app.add_subcommand(
        "render", "Render audio files (WAV, AIFF, FLAC) through the plug-in and print a summary: IN OUT, "
                  "IN... --output-dir DIR, or --seconds N OUT with silence in");
    renderCommand
        ->add_option("FILES", render.files,
                     "IN OUT: the input audio file (1 or 2 channels) and the output (.wav/.aif(f) as 32-bit "
                     "float, .flac 24-bit, unless --bit-depth); IN... with --output-dir; OUT alone with "
                     "--seconds")
        ->type_name("IN... OUT");
    renderCommand
        ->add_option("--output-dir", render.outputDir,
                     "Render every IN into this folder, each output named after its input")
        ->type_name("DIR");
    renderCommand->add_flag(
        "--overwrite", render.overwrite,
        "Replace outputs (OUT, --plot, --save-state) that exist; without it they are refused");
    renderCommand
        ->add_option(
            "--bit-depth", render.bitDepth,
            "16, 24, 32 (integer PCM) or 32f (32-bit float); default 32f for WAV and AIFF, 24 for FLAC")
        ->type_name("16|24|32|32f");
    auto* secondsOption =
        renderCommand
            ->add_option(
                "--seconds", render.seconds,
                "Render this long without an input file (silence in, for cores that make sound from MIDI)")
            ->type_name("N")
            ->check(notNegative);
    renderCommand
        ->add_option("--sample-rate", render.sampleRate, "With --seconds: the sample rate (default 48000)")
        ->type_name("HZ")
        ->needs(secondsOption);
    renderCommand
        ->add_option("--channels", render.channels, "With --seconds: 1 or 2 input channels (default 2)")
        ->type_name("N")
        ->needs(secondsOption);
    renderCommand
        ->add_option(
            "--tail", render.tail,
            "Render this many seconds past the end of the input, silence in (reverb and release tails)")
        ->type_name("SECONDS")
        ->check(notNegative);
    renderCommand->add_flag(
        "--compensate-latency", render.compensateLatency,
        "Leave out the latency the plug-in reports from the start of the output and render "
        "that much longer, so the output lines up with the input");
    renderCommand->add_option(
        "--layout", render.layout,
        "mono, mono-stereo or stereo; default: mono-stereo for 1 channel, stereo for 2");
    renderCommand->add_option("--block", render.blockSize, "Samples per block (default 512)")->type_name("N");
    renderCommand
        ->add_option(
            "--set", render.settings,
            "Set a parameter before rendering: ID (or name) = normalised value 0..1 or a value text; "
            "repeatable")
        ->type_name("ID=VALUE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    renderCommand->add_option("--program", render.program, "Select the core's program N first")
        ->type_name("N")
        ->check(notNegative);
    renderCommand->add_option("--midi", render.midi, "Standard MIDI file played into the plug-in's MIDI node")
        ->type_name("FILE.mid");
    auto* tempoOption =
        renderCommand
            ->add_option("--tempo", render.tempo,
                         "Transport tempo in BPM, playing from the start (default: the --midi file's tempo "
                         "map, else 120)")
            ->type_name("BPM");
    renderCommand
        ->add_option("--automation", render.automation,
                     "Keyframes per parameter over time, sent before the blocks they fall in (JSON)")
        ->type_name("FILE.json");
    renderCommand->add_flag("--bypass", render.bypass, "Render with the master bypass on");
    renderCommand->add_option("--load-state", render.loadState, "Restore a saved state first")
        ->type_name("FILE");
    renderCommand->add_option("--save-state", render.saveState, "Save the state after rendering")
        ->type_name("FILE");
    renderCommand->add_option("--plot", render.plot, "Draw input, output and gain envelope into a PNG")
        ->type_name("FILE.png");
    renderCommand->add_flag("--strict", render.strict,
                            "Fail when a --set value does not reach the core or --load-state names a state "
                            "saved over another core (without it, these are warnings)");
    renderCommand->add_flag("--json", render.json, "Print the summary as JSON");
    addPluginOptions(renderCommand, render.plugin);

    auto* stateCommand = app.add_subcommand("state", "Saved state files");
    stateCommand->require_subcommand(1);
    StateShowOptions stateShow;
    auto* showCommand = stateCommand->add_subcommand(
        "show", "Decode a saved state file: its chunks, the 'elck' records and the 'All ' state blob");
    showCommand->add_option("FILE", stateShow.file, "State file written by render --save-state")->required();
    showCommand->add_flag("--json", stateShow.json, "Print JSON");
    addPluginOptions(showCommand, stateShow.plugin);

    EditorOptions editor;
    auto* editorCommand =
        app.add_subcommand("editor", "Open the plug-in's editor in a window on the X display");
    editorCommand->add_option("--screenshot", editor.screenshot, "Save a screenshot of the window at the end")
        ->type_name("FILE.png");
    editorCommand
        ->add_option("--seconds", editor.seconds,
                     "Keep the window open this long (default: until closed; 2 with --screenshot)")
        ->type_name("N")
        ->check(notNegative);
    addPluginOptions(editorCommand, editor.plugin);

    ValidateOptions validate;
    auto* validateCommand = app.add_subcommand(
        "validate", "Run a battery of checks over the core inside the plug-in, each in a child process "
                    "with a time limit, and print a pass/fail table (exit code 1 when a check fails)");
    addPluginOptions(validateCommand, validate.plugin);
    const CLI::Validator checkName([](std::string& name) { return unknownCheckMessage(name); }, "NAME",
                                   "a check's name");
    auto* seedOption =
        validateCommand
            ->add_option("--seed", validate.seed, "Seed of every random choice and test signal (default 1)")
            ->type_name("N");
    validateCommand
        ->add_flag("--randomise", validate.randomise, "Take a random seed; the report states it for a replay")
        ->excludes(seedOption);
    validateCommand
        ->add_option("--timeout", validate.timeout, "Time limit of each check in seconds (default 120)")
        ->type_name("SECONDS");
    validateCommand
        ->add_option("--strictness-level", validate.strictness,
                     "1..10 (default 5): higher levels add longer and harsher checks and make some work "
                     "harder (see --list)")
        ->type_name("N")
        ->check(CLI::Range(1, kMaxStrictness));
    validateCommand
        ->add_option("--only", validate.only, "Run only this check (repeatable; whatever its level)")
        ->type_name("NAME")
        ->check(checkName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    validateCommand->add_option("--skip", validate.skip, "Leave this check out (repeatable)")
        ->type_name("NAME")
        ->check(checkName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    validateCommand->add_flag("--skip-gui-tests", validate.skipGui,
                              "Leave out the checks that open an editor");
    validateCommand
        ->add_option("--sample-rates", validate.sampleRates,
                     "Sample rates the rendering checks use (default 44100,48000,96000)")
        ->type_name("HZ,...")
        ->delimiter(',')
        ->check(CLI::Range(1000, 768000));
    validateCommand
        ->add_option("--block-sizes", validate.blockSizes,
                     "Block sizes the rendering checks use (default 1,64,511,4096)")
        ->type_name("N,...")
        ->delimiter(',')
        ->check(CLI::Range(1, 65536));
    validateCommand
        ->add_option("--repeat", validate.repeat, "Run the checks N times, the seed one higher each time")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000));
    validateCommand
        ->add_option("--check", validate.check,
                     "Run only this check, in this process, and report it as the whole battery is")
        ->type_name("NAME");
    validateCommand->add_flag("--list", validate.list, "List the checks with their levels and exit");
    validateCommand->add_option("--junit", validate.junit, "Also write a JUnit XML report")
        ->type_name("FILE.xml");
    validateCommand
        ->add_option("--output-dir", validate.outputDir,
                     "Keep each check's log there, and the rendered audio of a failing check")
        ->type_name("DIR");
    // How a check run as a child process hands its result to the parent; not for users.
    validateCommand->add_option("--answer-file", validate.answerFile)->group("");
    validateCommand->add_option("--artifacts", validate.artifacts)->group("");
    validateCommand->add_flag("--json", validate.json, "Print the report as JSON");

    GenerateOptions generate;
    auto* generateCommand =
        app.add_subcommand("generate", "Write test material: a sine tone and a MIDI file");
    generateCommand->add_option("--audio", generate.audio, "Audio file to write (.wav, .aif, .flac)")
        ->type_name("FILE");
    generateCommand->add_option("--midi", generate.midi, "MIDI file of regular note-ons to write")
        ->type_name("FILE");
    generateCommand->add_option("--seconds", generate.seconds, "Length (default 4)");
    generateCommand->add_option("--frequency", generate.frequency, "Sine frequency in Hz (default 440)");
    generateCommand->add_option("--amplitude", generate.amplitude, "Sine amplitude (default 0.5)");
    generateCommand->add_option("--rate", generate.sampleRate, "Sample rate in Hz (default 48000)");
    generateCommand->add_option("--channels", generate.channels, "1 or 2 (default 1)");
    generateCommand->add_option("--tempo", generate.tempo, "MIDI file tempo in BPM (default 120)");
    generateCommand->add_option("--note-every", generate.noteEvery, "Beats between note-ons (default 1)");

    DiffOptions diff;
    auto* diffCommand = app.add_subcommand(
        "diff", "Compare two renders sample by sample: peak and RMS difference and the first differing "
                "sample per channel (exit code 0 when within the tolerance, 1 when they differ)");
    diffCommand->add_option("A", diff.a, "The first audio file (the reference)")->required();
    diffCommand->add_option("B", diff.b, "The second audio file")->required();
    auto* toleranceOption =
        diffCommand
            ->add_option(
                "--tolerance", diff.tolerance,
                "Pass when the peak difference is at or below DB dBFS (default: every sample the same)")
            ->type_name("DB");
    diffCommand->add_flag("--ignore-length", diff.ignoreLength,
                          "Compare only the frames both files have (default: a different length differs, and "
                          "the longer file's extra frames are compared against silence)");
    diffCommand->add_option("--plot", diff.plot, "Draw A, B and their difference into a PNG")
        ->type_name("FILE.png");
    diffCommand->add_flag("--json", diff.json, "Print the comparison as JSON");

    try
    {
        app.parse(argc, argv);
        diff.hasTolerance = toleranceOption->count() > 0;
    }
    catch (const CLI::ParseError& error)
    {
        if (error.get_exit_code() == 0)
            return app.exit(error);
        const std::string first = argc > 1 ? argv[1] : "";
        bool known = false;
        for (const auto* command : app.get_subcommands({}))
            known = known || command->get_name() == first;
        if (!first.empty() && first[0] != '-' && !known)
            std::cerr << "aaxhost: error: unknown subcommand '" << first
                      << "' (describe, params, render, diff, state, editor, generate, validate; see aaxhost "
                         "--help)\n";
        else
            std::cerr << "aaxhost: error: " << error.what() << " (see aaxhost " << (known ? first + " " : "")
                      << "--help)\n";
        return 2;
    }

    InterruptionWatch watch;
    try
    {
        if (describeCommand->parsed())
            return runDescribe(describe);
        if (paramsCommand->parsed())
            return runParams(params);
        if (renderCommand->parsed())
        {
            render.tempoGiven = tempoOption->count() > 0;
            return runRender(render);
        }
        if (showCommand->parsed())
            return runStateShow(stateShow);
        if (editorCommand->parsed())
            return runEditor(editor);
        if (generateCommand->parsed())
            return runGenerate(generate);
        if (validateCommand->parsed())
            return runValidate(validate);
        if (diffCommand->parsed())
            return runDiff(diff);
    }
    catch (const UsageError& error)
    {
        return reportError(utf8Text(error.what()) + " (see aaxhost --help)", 2);
    }
    catch (const std::exception& error)
    {
        // A message may quote a core's text.
        return reportError(utf8Text(error.what()), 1);
    }
    return 1;
}
