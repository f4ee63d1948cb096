#include "aaxhost/validate/ValidationRun.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/DistinctFiles.h"
#include "aaxhost/files/OutputFile.h"
#include "aaxhost/files/OutputFolder.h"
#include "aaxhost/system/Progress.h"
#include "aaxhost/system/TemporaryFolder.h"
#include "aaxhost/system/ThisProgram.h"
#include "aaxhost/validate/CheckProcess.h"
#include "aaxhost/validate/CheckSelection.h"
#include "aaxhost/validate/CheckTable.h"
#include "aaxhost/validate/ValidationOutputs.h"
#include "aaxhost/validate/ValidationReport.h"

#include <iostream>
#include <memory>
#include <random>

namespace aaxtool
{
namespace
{

constexpr const char* kEntryCheck = "entry";

// The options with the seed chosen, checked before any check runs.
ValidateOptions settled(const ValidateOptions& given)
{
    ValidateOptions options = given;
    if (!(options.timeout > 0.0))
        throw UsageError("--timeout must be a positive number of seconds");
    if (options.sampleRates.empty() || options.blockSizes.empty())
        throw UsageError("--sample-rates and --block-sizes need at least one value each");
    if (options.randomise)
        options.seed = std::random_device{}();
    requireDistinctFiles({{"--core", options.plugin.core}}, {{"--junit", options.junit}});
    if (!options.junit.empty())
        checkWritable(options.junit, "JUnit report");
    if (!options.outputDir.empty())
        prepareOutputFolder(options.outputDir);
    return options;
}

CheckContext contextOf(const ValidateOptions& options)
{
    CheckContext context;
    context.plugin = options.plugin;
    context.seed = options.seed;
    context.strictness = options.strictness;
    context.sampleRates = options.sampleRates;
    context.blockSizes = options.blockSizes;
    context.artifacts = options.artifacts;
    return context;
}

// The chosen checks, each in a child process, reported as they finish.
class Battery
{
public:
    Battery(const ValidateOptions& options, const std::string& core, const std::string& self)
        : options(options), run{core, nullptr, {}},
          keptAudio(options.outputDir.empty() ? nullptr
                                              : std::make_unique<TemporaryFolder>("validate-audio")),
          checks(options, self, keptAudio.get(), progress)
    {
    }

    int runChecks(const std::vector<CheckInfo>& chosen)
    {
        if (!options.json)
            printHeader(std::cout, run.core, options);
        // A core that hangs or crashes while it loads costs one time limit: the entry check runs
        // first, and after a hang or crash the rest are not run.
        std::string notLoaded;
        if (!chosenHas(chosen, kEntryCheck))
            notLoaded = runEntryAhead();
        for (int repetition = 1; repetition <= options.repeat && notLoaded.empty(); ++repetition)
            for (const auto& info : chosen)
            {
                bool answered = false;
                CheckOutcome outcome = checks.run(info, repetition, run.outcomes.size(), answered);
                if (std::string(info.name) == kEntryCheck)
                {
                    if (repetition == 1)
                        run.identity = coreIdentityOf(outcome.result);
                    if (!answered)
                        notLoaded = outcome.result.detail;
                }
                keep(std::move(outcome));
                if (!notLoaded.empty())
                    break;
            }
        if (!notLoaded.empty())
            skipTheRest(chosen, notLoaded);
        progress.finish();

        if (options.json)
            printJson(run, options);
        else
            printVerdict(std::cout, run, options);
        writeOutputs(run, options);
        return runPassed(run, options) ? 0 : 1;
    }

private:
    static bool chosenHas(const std::vector<CheckInfo>& chosen, const char* name)
    {
        for (const auto& info : chosen)
            if (std::string(info.name) == name)
                return true;
        return false;
    }

    void keep(CheckOutcome outcome)
    {
        if (!options.json)
            printRow(std::cout, outcome, options.repeat);
        run.outcomes.push_back(std::move(outcome));
    }

    // The entry check when it was not chosen: reported only when it failed, since a core that does
    // not load, or that the plug-in cannot use, would only make the other checks skip. Answers why
    // the core did not load, or nothing.
    std::string runEntryAhead()
    {
        bool answered = false;
        CheckOutcome outcome = checks.run(checkInfo(kEntryCheck), 1, run.outcomes.size(), answered);
        run.identity = coreIdentityOf(outcome.result);
        const std::string notLoaded = answered ? std::string() : outcome.result.detail;
        if (outcome.result.status == CheckStatus::Fail)
            keep(std::move(outcome));
        return notLoaded;
    }

    // Every chosen check not yet reported, of every repetition, as skipped.
    void skipTheRest(const std::vector<CheckInfo>& chosen, const std::string& notLoaded)
    {
        std::vector<CheckOutcome> rest;
        for (int repetition = 1; repetition <= options.repeat; ++repetition)
            for (const auto& info : chosen)
            {
                bool reported = false;
                for (const auto& outcome : run.outcomes)
                    reported =
                        reported || (outcome.repetition == repetition && outcome.info.name == info.name);
                if (!reported)
                    rest.push_back(
                        {info,
                         {CheckStatus::Skip, "skipped: the core did not load (" + notLoaded + ")", {}},
                         0.0,
                         repetition,
                         options.seed + static_cast<uint32_t>(repetition - 1),
                         {},
                         {}});
            }
        for (auto& outcome : rest)
            keep(std::move(outcome));
    }

    const ValidateOptions& options;
    RunReport run;
    Progress progress;
    // The audio failing checks left, kept until the outputs are written.
    std::unique_ptr<TemporaryFolder> keptAudio;
    CheckProcess checks;
};

} // namespace

int runValidation(const ValidateOptions& given)
{
    if (given.list)
    {
        std::cout << checkListText();
        return 0;
    }
    const ValidateOptions options = settled(given);
    const std::string core =
        options.plugin.core.empty() ? PluginLocation(options.plugin).corePath() : options.plugin.core;
    if (!options.check.empty())
        return runCheckHere(options, contextOf(options), core);

    const std::vector<CheckInfo> chosen =
        selectedChecks({options.strictness, options.only, options.skip, options.skipGui});
    // A run that checks nothing must not pass for one that checked the core.
    if (chosen.empty())
        throw ToolError("no check left to run: --only, --skip and --skip-gui-tests leave out every check");
    const std::string self = selfProgram();
    if (self.empty())
        throw ToolError("cannot find this program's own file to run the checks");
    return Battery(options, core, self).runChecks(chosen);
}

} // namespace aaxtool
