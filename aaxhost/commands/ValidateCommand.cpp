// aaxhost validate: a battery of checks over a core inside the plug-in, each in a child process
// with a time limit, printed as a pass/fail table line by line as the checks finish, and reported
// as JSON and JUnit XML for machines.
#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Commands.h"
#include "aaxhost/files/DistinctFiles.h"
#include "aaxhost/files/OutputFile.h"
#include "aaxhost/files/OutputSet.h"
#include "aaxhost/system/ChildProcess.h"
#include "aaxhost/system/FolderAccess.h"
#include "aaxhost/system/Progress.h"
#include "aaxhost/system/TemporaryFolder.h"
#include "aaxhost/system/ThisProgram.h"
#include "aaxhost/validate/CheckSelection.h"
#include "aaxhost/validate/JUnitReport.h"
#include "aaxhost/validate/ValidationChecks.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace aaxtool
{
namespace
{

struct CheckOutcome
{
    CheckInfo info;
    CheckResult result;
    double seconds = 0.0;
    int repetition = 1;
    uint32_t seed = 1;
    std::string log;                // what the check's process printed
    std::vector<std::string> audio; // the audio a failing check left, in its scratch folder
};

// The checks' report: the table's lines as they come, and everything else at the end.
struct RunReport
{
    std::string core;
    nlohmann::json identity; // from the entry check's answer, else null
    std::vector<CheckOutcome> outcomes;
};

CheckStatus statusFromName(const std::string& name)
{
    for (auto status : {CheckStatus::Pass, CheckStatus::Warn, CheckStatus::Fail, CheckStatus::Skip})
        if (name == checkStatusName(status))
            return status;
    return CheckStatus::Fail;
}

std::string lastLine(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty())
            last = line;
    return last;
}

std::string joined(const std::vector<int>& values)
{
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}

std::vector<std::string> childArguments(const ValidateOptions& options, const std::string& check,
                                        uint32_t seed, const std::string& answerFile,
                                        const std::string& artifacts)
{
    std::vector<std::string> arguments{"validate",
                                       "--check",
                                       check,
                                       "--seed",
                                       std::to_string(seed),
                                       "--strictness-level",
                                       std::to_string(options.strictness),
                                       "--sample-rates",
                                       joined(options.sampleRates),
                                       "--block-sizes",
                                       joined(options.blockSizes),
                                       "--answer-file",
                                       answerFile,
                                       "--artifacts",
                                       artifacts};
    if (!options.plugin.bundle.empty())
        arguments.insert(arguments.end(), {"--bundle", options.plugin.bundle});
    if (!options.plugin.core.empty())
        arguments.insert(arguments.end(), {"--core", options.plugin.core});
    return arguments;
}

// The child's answer is the file it wrote at the end (a core may print anything on the child's
// standard output); anything else is the check's failure. `answered` tells the two apart.
CheckResult resultOfChild(const ChildResult& child, const std::string& answerFile, double limit,
                          bool& answered)
{
    answered = false;
    if (!child.started)
        return {CheckStatus::Fail, "could not start the check's process", {}};
    const std::string said = lastLine(child.err);
    const std::string context = said.empty() ? "" : " (last message: " + said + ")";
    if (child.timedOut)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "hung: no answer within %g s", limit);
        return {CheckStatus::Fail, text + context, {}};
    }
    if (!child.crash.empty())
        return {CheckStatus::Fail, "crashed: " + child.crash + context, {}};
    std::ifstream file(answerFile);
    const auto answer = nlohmann::json::parse(file, nullptr, false);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("result"))
        return {CheckStatus::Fail,
                "the check ended with exit code " + std::to_string(child.exitCode) + " and no result" +
                    context,
                {}};
    answered = true;
    return {statusFromName(answer.value("result", "")), answer.value("detail", ""),
            answer.value("facts", nlohmann::json())};
}

// The core's identity the entry check answered; null from any other check.
nlohmann::json coreIdentityOf(const CheckResult& result)
{
    return result.facts.is_object() ? result.facts.value("core", nlohmann::json()) : nlohmann::json();
}

std::string seedLine(const ValidateOptions& options)
{
    std::string line =
        "Seed " + std::to_string(options.seed) + ", strictness level " + std::to_string(options.strictness);
    if (options.repeat > 1)
        line += ", " + std::to_string(options.repeat) + " repetitions (seeds " +
                std::to_string(options.seed) + " to " +
                std::to_string(options.seed + static_cast<uint32_t>(options.repeat) - 1) + ")";
    return line;
}

std::string checkTitle(const CheckOutcome& outcome, int repeat)
{
    std::string title = outcome.info.title;
    if (repeat > 1)
        title += " #" + std::to_string(outcome.repetition);
    return title;
}

void printHeader(std::ostream& out, const std::string& core, const ValidateOptions& options)
{
    out << "Validating " << core << "\n" << seedLine(options) << "\n";
    char line[160];
    std::snprintf(line, sizeof(line), "  %-44s %-6s %7s  %s\n", "Check", "Result", "Time", "Details");
    out << line << std::flush;
}

void printRow(std::ostream& out, const CheckOutcome& outcome, int repeat)
{
    char line[200];
    std::snprintf(line, sizeof(line), "  %-44s %-6s %6.1fs  ", checkTitle(outcome, repeat).c_str(),
                  checkStatusName(outcome.result.status), outcome.seconds);
    out << line << outcome.result.detail << "\n" << std::flush;
}

struct Totals
{
    int passed = 0, warned = 0, failed = 0, skipped = 0;
};

Totals totalsOf(const std::vector<CheckOutcome>& outcomes)
{
    Totals totals;
    for (const auto& outcome : outcomes)
        switch (outcome.result.status)
        {
        case CheckStatus::Pass:
            ++totals.passed;
            break;
        case CheckStatus::Warn:
            ++totals.warned;
            break;
        case CheckStatus::Fail:
            ++totals.failed;
            break;
        case CheckStatus::Skip:
            ++totals.skipped;
            break;
        }
    return totals;
}

nlohmann::json identityOf(const RunReport& run)
{
    if (run.identity.is_object())
        return run.identity;
    return {{"file", run.core},   {"uniqueID", nullptr}, {"uniqueIDText", nullptr},
            {"version", nullptr}, {"vendor", nullptr},   {"product", nullptr}};
}

void printJson(const RunReport& run, const ValidateOptions& options)
{
    const Totals totals = totalsOf(run.outcomes);
    nlohmann::json report = jsonReport("validate");
    report.update({{"core", run.core},
                   {"coreIdentity", identityOf(run)},
                   {"seed", options.seed},
                   {"strictnessLevel", options.strictness},
                   {"repeat", options.repeat},
                   {"sampleRates", options.sampleRates},
                   {"blockSizes", options.blockSizes},
                   {"passed", totals.failed == 0},
                   {"totals",
                    {{"checks", run.outcomes.size()},
                     {"passed", totals.passed},
                     {"warned", totals.warned},
                     {"failed", totals.failed},
                     {"skipped", totals.skipped}}}});
    report["checks"] = nlohmann::json::array();
    for (const auto& outcome : run.outcomes)
        report["checks"].push_back({{"name", outcome.info.name},
                                    {"title", outcome.info.title},
                                    {"level", outcome.info.level},
                                    {"repetition", outcome.repetition},
                                    {"seed", outcome.seed},
                                    {"result", checkStatusName(outcome.result.status)},
                                    {"detail", outcome.result.detail},
                                    {"seconds", outcome.seconds}});
    std::cout << jsonText(std::move(report), 2) << "\n";
}

// ISO 8601 in UTC, from the clock alone: the C library's thread-safe gmtime differs between systems.
std::string utcTimestamp()
{
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const long long days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    const long long daySeconds = seconds - days * 86400;
    // The proleptic Gregorian date of a day count since 1970-01-01, in 400-year eras.
    const long long shifted = days + 719468;
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long dayOfEra = shifted - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[40];
    std::snprintf(text, sizeof(text), "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", year, month, day,
                  daySeconds / 3600, daySeconds / 60 % 60, daySeconds % 60);
    return text;
}

// The file name of a check's log or audio in --output-dir.
std::string outputStem(const CheckOutcome& outcome, int repeat)
{
    std::string stem = outcome.info.name;
    if (repeat > 1)
        stem += "-" + std::to_string(outcome.repetition);
    return stem;
}

std::string logText(const CheckOutcome& outcome)
{
    std::ostringstream text;
    text << outcome.info.name << " (" << outcome.info.title << "): " << checkStatusName(outcome.result.status)
         << " in " << outcome.seconds << " s, seed " << outcome.seed << "\n"
         << outcome.result.detail << "\n";
    if (!outcome.log.empty())
        text << "\n--- the check's output ---\n" << outcome.log;
    return text.str();
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file.flush())
        throw ToolError("cannot write " + path);
}

// The JUnit report and the output folder's files, written to temporaries and committed together.
void writeOutputs(const RunReport& run, const ValidateOptions& options)
{
    OutputSet outputs;
    if (!options.junit.empty())
    {
        JUnitSuite suite;
        suite.name = "aaxhost validate " + run.core;
        suite.timestamp = utcTimestamp();
        suite.properties = {{"core", run.core},
                            {"seed", std::to_string(options.seed)},
                            {"strictnessLevel", std::to_string(options.strictness)},
                            {"toolVersion", toolVersion()}};
        for (const auto& outcome : run.outcomes)
        {
            JUnitCase testCase;
            testCase.name = outcome.info.name;
            if (options.repeat > 1)
                testCase.name += " #" + std::to_string(outcome.repetition);
            testCase.classname = "aaxhost.validate";
            testCase.seconds = outcome.seconds;
            testCase.message = outcome.result.detail;
            testCase.outcome = outcome.result.status == CheckStatus::Fail   ? JUnitCase::Outcome::Failed
                               : outcome.result.status == CheckStatus::Skip ? JUnitCase::Outcome::Skipped
                                                                            : JUnitCase::Outcome::Passed;
            testCase.output = logText(outcome);
            suite.cases.push_back(std::move(testCase));
        }
        writeJUnit(outputs.add(options.junit).workPath(), suite);
    }
    if (!options.outputDir.empty())
        for (const auto& outcome : run.outcomes)
        {
            const fs::path folder(options.outputDir);
            const std::string stem = outputStem(outcome, options.repeat);
            writeText(outputs.add((folder / (stem + ".log")).string()).workPath(), logText(outcome));
            for (const auto& audio : outcome.audio)
            {
                const auto name = stem + "-" + fs::path(audio).filename().string();
                std::error_code error;
                fs::copy_file(audio, outputs.add((folder / name).string()).workPath(),
                              fs::copy_options::overwrite_existing, error);
                if (error)
                    throw ToolError("cannot keep the audio " + name + ": " + error.message());
            }
        }
    outputs.commit();
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One check in the tool's own process, as a child of the battery or for --check.
int runOneCheck(const ValidateOptions& options, const CheckContext& context, const std::string& core)
{
    if (!unknownCheckMessage(options.check).empty())
        throw ToolError(unknownCheckMessage(options.check));
    CheckInfo info{};
    for (const auto& known : validationChecks())
        if (options.check == known.name)
            info = known;
    const auto started = std::chrono::steady_clock::now();
    const CheckResult result = runCheck(options.check, context);
    const CheckOutcome outcome{info, result, secondsSince(started), 1, options.seed, {}, {}};
    if (!options.answerFile.empty())
    {
        std::ofstream answer(options.answerFile);
        answer << jsonText({{"result", checkStatusName(result.status)},
                            {"detail", result.detail},
                            {"facts", result.facts}})
               << "\n";
        if (!answer.flush())
            throw ToolError("cannot write the check's answer to " + options.answerFile);
    }
    if (!options.answerFile.empty())
        return 0; // the battery reports it
    RunReport run{core, coreIdentityOf(result), {outcome}};
    if (options.json)
        printJson(run, options);
    else
    {
        printHeader(std::cout, core, options);
        printRow(std::cout, outcome, 1);
        std::cout << (result.status == CheckStatus::Fail ? "Validation failed." : "Validation passed.")
                  << "\n";
    }
    writeOutputs(run, options);
    return result.status == CheckStatus::Fail ? 1 : 0;
}

} // namespace

int runValidate(const ValidateOptions& given)
{
    if (given.list)
    {
        std::cout << checkListText();
        return 0;
    }
    ValidateOptions options = given;
    if (!(options.timeout > 0.0))
        throw ToolError("--timeout must be a positive number of seconds");
    if (options.sampleRates.empty() || options.blockSizes.empty())
        throw ToolError("--sample-rates and --block-sizes need at least one value each");
    if (options.randomise)
        options.seed = std::random_device{}();
    requireDistinctFiles({{"--core", options.plugin.core}}, {{"--junit", options.junit}});
    if (!options.junit.empty())
        checkWritable(options.junit, "JUnit report");
    if (!options.outputDir.empty())
    {
        std::error_code error;
        fs::create_directories(options.outputDir, error);
        if (error || !fs::is_directory(options.outputDir) || !writableFolder(options.outputDir))
            throw ToolError("cannot write into the output folder " + options.outputDir +
                            (error ? ": " + error.message() : ""));
    }

    CheckContext context;
    context.plugin = options.plugin;
    context.seed = options.seed;
    context.strictness = options.strictness;
    context.sampleRates = options.sampleRates;
    context.blockSizes = options.blockSizes;
    context.artifacts = options.artifacts;
    const std::string core =
        options.plugin.core.empty() ? PluginLocation(options.plugin).corePath() : options.plugin.core;
    if (!options.check.empty())
        return runOneCheck(options, context, core);

    const std::vector<CheckInfo> chosen =
        selectedChecks({options.strictness, options.only, options.skip, options.skipGui});
    // A run that checks nothing must not pass for one that checked the core.
    if (chosen.empty())
        throw ToolError("no check left to run: --only, --skip and --skip-gui-tests leave out every check");
    const std::string self = selfProgram();
    if (self.empty())
        throw ToolError("cannot find this program's own file to run the checks");

    RunReport run{core, nullptr, {}};
    const bool table = !options.json;
    if (table)
        printHeader(std::cout, core, options);
    Progress progress;
    // The audio failing checks left, kept until the outputs are written.
    std::unique_ptr<TemporaryFolder> keptAudio;
    if (!options.outputDir.empty())
        keptAudio = std::make_unique<TemporaryFolder>("validate-audio");
    const auto runOne = [&](const CheckInfo& info, int repetition, bool& answered)
    {
        progress.update(std::string("checking: ") + info.title);
        const uint32_t seed = options.seed + static_cast<uint32_t>(repetition - 1);
        // A crashed or killed check leaves its staged bundle behind: each gets a folder of its
        // own, removed afterwards.
        const TemporaryFolder scratch("validate");
        const fs::path folder(scratch.path());
        const std::string answerFile = (folder / "answer.json").string();
        const std::string artifacts = (folder / "audio").string();
        fs::create_directory(artifacts);
        const ChildResult child =
            runChild(self, childArguments(options, info.name, seed, answerFile, artifacts), options.timeout,
                     scratch.path());
        CheckOutcome outcome{info,
                             resultOfChild(child, answerFile, options.timeout, answered),
                             child.seconds,
                             repetition,
                             seed,
                             child.out + child.err,
                             {}};
        if (keptAudio && outcome.result.status == CheckStatus::Fail)
        {
            std::error_code error;
            for (const auto& file : fs::directory_iterator(artifacts, error))
            {
                const fs::path place = fs::path(keptAudio->path()) / std::to_string(run.outcomes.size());
                fs::create_directories(place, error);
                const fs::path kept = place / file.path().filename();
                fs::rename(file.path(), kept, error);
                if (!error)
                    outcome.audio.push_back(kept.string());
            }
        }
        progress.finish();
        return outcome;
    };
    const auto keep = [&](CheckOutcome outcome)
    {
        if (table)
            printRow(std::cout, outcome, options.repeat);
        run.outcomes.push_back(std::move(outcome));
    };

    // A core that hangs or crashes while it loads costs one time limit: the entry check runs first
    // (reported when chosen, or when it failed), and after a hang or crash the rest are not run.
    std::string notLoaded;
    bool entryChosen = false;
    for (const auto& info : chosen)
        entryChosen = entryChosen || std::string(info.name) == "entry";
    for (int repetition = 1; repetition <= options.repeat && notLoaded.empty(); ++repetition)
        for (const auto& info : chosen)
        {
            if (!notLoaded.empty())
                break;
            const bool first = &info == &chosen.front();
            if (repetition == 1 && first && !entryChosen && !chosen.empty())
            {
                CheckInfo entry{};
                for (const auto& known : validationChecks())
                    if (std::string(known.name) == "entry")
                        entry = known;
                bool answered = false;
                CheckOutcome outcome = runOne(entry, 1, answered);
                run.identity = coreIdentityOf(outcome.result);
                // A core that does not load, or that the plug-in cannot use, is reported even
                // when entry was not chosen: the checks that need it would only skip.
                const bool failed = outcome.result.status == CheckStatus::Fail;
                if (!answered)
                    notLoaded = outcome.result.detail;
                if (failed)
                    keep(std::move(outcome));
                if (!notLoaded.empty())
                    break;
            }
            bool answered = false;
            CheckOutcome outcome = runOne(info, repetition, answered);
            if (std::string(info.name) == "entry")
            {
                if (repetition == 1)
                    run.identity = coreIdentityOf(outcome.result);
                if (!answered)
                    notLoaded = outcome.result.detail;
            }
            keep(std::move(outcome));
        }
    if (!notLoaded.empty())
    {
        // Every chosen check not yet reported, of every repetition.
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
    progress.finish();

    const Totals totals = totalsOf(run.outcomes);
    if (options.json)
        printJson(run, options);
    else
        std::cout << (totals.failed > 0 ? "Validation failed." : "Validation passed.") << "\n";
    writeOutputs(run, options);
    return totals.failed > 0 ? 1 : 0;
}

} // namespace aaxtool
