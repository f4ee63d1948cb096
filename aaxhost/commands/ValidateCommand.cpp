// aaxhost validate: a battery of checks over a core inside the plug-in, each in a child process
// with a time limit, printed as a pass/fail table line by line as the checks finish, and reported
// as JSON and JUnit XML for machines.
#include "aaxhost/commands/Command.h"
#include "aaxhost/commands/CommandOptions.h"
#include "aaxhost/validate/CheckSelection.h"
#include "aaxhost/validate/ValidateOptions.h"
#include "aaxhost/validate/ValidationRun.h"

namespace aaxtool
{
namespace
{

// Declares the options with the ranges the parser can check by itself; runValidation does the work
// with the filled fields.
class ValidateCommand final : public Command
{
public:
    explicit ValidateCommand(CLI::App& tool)
        : Command(tool.add_subcommand(
              "validate", "Run a battery of checks over the core inside the plug-in, each in a child process "
                          "with a time limit, and print a pass/fail table (exit code 1 when a check fails)"))
    {
        addPluginOptions(app, options.plugin);
        // The text returned is the parser's error message, and an empty one accepts the name.
        // Wrong names in --only and --skip are thus refused before a check starts.
        const CLI::Validator checkName([](std::string& name) { return unknownCheckMessage(name); }, "NAME",
                                       "a check's name");
        // Kept for excludes() below: --seed together with --randomise is a parse error. The upper
        // bound is the largest unsigned 32-bit number.
        auto* seed =
            app->add_option("--seed", options.seed, "Seed of every random choice and test signal (default 1)")
                ->type_name("N")
                ->check(wholeNumberFrom(0, 4294967295LL));
        app->add_flag("--randomise", options.randomise,
                      "Take a random seed; the report states it for a replay")
            ->excludes(seed);
        // Must be above zero, so there is no way to switch the limit off here, unlike state show,
        // where 0 means none.
        app->add_option("--timeout", options.timeout, "Time limit of each check in seconds (default 120)")
            ->type_name("SECONDS")
            ->check(positiveNumber());
        // The range checked comes from kMaxStrictness while the help text spells out 1..10; a
        // change of one needs the other.
        app->add_option("--strictness-level", options.strictness,
                        "1..10 (default 5): higher levels add longer and harsher checks and make some work "
                        "harder (see --list)")
            ->type_name("N")
            ->check(wholeNumberFrom(1, kMaxStrictness));
        // Commas separate entries, so "a,b" gives two names and checkName looks at each by itself.
        commaList(
            app->add_option("--only", options.only,
                            "Run only these checks (comma-separated or repeated; whatever their level)"))
            ->type_name("NAME,...")
            ->check(checkName);
        commaList(
            app->add_option("--skip", options.skip, "Leave these checks out (comma-separated or repeated)"))
            ->type_name("NAME,...")
            ->check(checkName);
        app->add_flag("--skip-gui-tests", options.skipGui, "Leave out the checks that open an editor");
        app->add_flag("--warnings-as-errors", options.warningsAsErrors,
                      "Fail the run (exit code 1) when a check warns, as when one fails");
        // The range is tested for each entry, so one rate below 1000 or above 768000 refuses the
        // command line.
        commaList(app->add_option("--sample-rates", options.sampleRates,
                                  "Sample rates the rendering checks use (default 44100,48000,96000)"))
            ->type_name("HZ,...")
            ->check(wholeNumberFrom(1000, 768000));
        commaList(app->add_option("--block-sizes", options.blockSizes,
                                  "Block sizes the rendering checks use (default 1,64,511,4096)"))
            ->type_name("N,...")
            ->check(wholeNumberFrom(1, 65536));
        // With --seed 5 and --repeat 3 the runs use the seeds 5, 6 and 7.
        app->add_option("--repeat", options.repeat, "Run the checks N times, the seed one higher each time")
            ->type_name("N")
            ->check(wholeNumberFrom(1, 1000000));
        // Has no checkName, unlike --only and --skip: an unknown name passes the parser and
        // reaches runValidation.
        app->add_option("--check", options.check,
                        "Run only this check, in this process, and report it as the whole battery is")
            ->type_name("NAME");
        app->add_flag("--list", options.list, "List the checks with their levels and exit");
        app->add_option("--junit", options.junit, "Also write a JUnit XML report")->type_name("FILE.xml");
        app->add_option("--output-dir", options.outputDir,
                        "Keep each check's log there, and the rendered audio of a failing check")
            ->type_name("DIR");
        // How a check run as a child process hands its result to the parent; not for users.
        app->add_option("--answer-file", options.answerFile)->group("");
        app->add_option("--artifacts", options.artifacts)->group("");
        app->add_flag("--json", options.json, "Print the report as JSON");
    }

    int run() override { return runValidation(options); }

private:
    ValidateOptions options;
};

} // namespace

// The parser writes into the command's options, so the object must outlive parsing.
std::unique_ptr<Command> validateCommand(CLI::App& tool)
{
    return std::make_unique<ValidateCommand>(tool);
}

} // namespace aaxtool
