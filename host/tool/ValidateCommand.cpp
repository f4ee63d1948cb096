// aaxhost validate: a battery of checks over a core inside the plug-in, each in a child process
// with a time limit, printed as a pass/fail table.
#include "ChildProcess.h"
#include "Commands.h"
#include "JsonReport.h"
#include "Progress.h"
#include "TemporaryFolder.h"
#include "TextEncoding.h"
#include "ToolError.h"
#include "ValidationChecks.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace aaxtool
{
namespace
{

// One row of the report; the table and the JSON are both made from a list of these.
struct CheckOutcome
{
    CheckInfo info;
    CheckResult result;
    double seconds = 0.0;
};

// The way back from checkStatusName(), for the word a child wrote into its answer. An empty or
// unknown word counts as a failure, so a garbled answer cannot pass.
CheckStatus statusFromName(const std::string& name)
{
    for (auto status : {CheckStatus::Pass, CheckStatus::Warn, CheckStatus::Fail, CheckStatus::Skip})
        if (name == checkStatusName(status))
            return status;
    return CheckStatus::Fail;
}

std::string lastLine(const std::string& text)
{
    // Empty lines are passed over, so "a", "b" and a blank line give "b". Text without any filled
    // line gives an empty string.
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty())
            last = line;
    return last;
}

std::vector<std::string> childArguments(const ValidateOptions& options, const std::string& check,
                                        const std::string& answerFile)
{
    // --check makes the child take the single-check branch of runValidate() instead of starting
    // the battery again. The time limit is not handed on, because the parent keeps it.
    std::vector<std::string> arguments{
        "validate", "--check", check, "--seed", std::to_string(options.seed), "--answer-file", answerFile};
    // An option that was not given is left out, not passed as an empty argument.
    if (!options.plugin.bundle.empty())
        arguments.insert(arguments.end(), {"--bundle", options.plugin.bundle});
    if (!options.plugin.core.empty())
        arguments.insert(arguments.end(), {"--core", options.plugin.core});
    return arguments;
}

// The child's answer is the file it wrote at the end (a core may print anything on the child's
// standard output); anything else is the check's failure.
CheckResult resultOfChild(const ChildResult& child, const std::string& answerFile, double limit)
{
    if (!child.started)
        return {CheckStatus::Fail, "could not start the check's process"};
    const std::string said = lastLine(child.err);
    const std::string context = said.empty() ? "" : " (last message: " + said + ")";
    // Asked before the signal, so that a child that ran out of time is reported as hung even when
    // a signal ended it.
    if (child.timedOut)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "hung: no answer within %.0f s", limit);
        return {CheckStatus::Fail, text + context};
    }
    if (child.signal != 0)
        return {CheckStatus::Fail, "crashed: " + signalDescription(child.signal) + context};
    // Parsing with exceptions switched off turns a missing, empty or half-written file into a
    // discarded value, which the next test catches. The exit code is used only for that message: a
    // child whose check failed exits with 1 too, yet has a proper answer.
    std::ifstream file(answerFile);
    const auto answer = nlohmann::json::parse(file, nullptr, false);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("result"))
        return {CheckStatus::Fail, "the check ended with exit code " + std::to_string(child.exitCode) +
                                       " and no result" + context};
    return {statusFromName(answer.value("result", "")), answer.value("detail", "")};
}

void printTable(std::ostream& out, const std::string& core, const std::vector<CheckOutcome>& outcomes)
{
    out << "Validating " << core << "\n";
    char line[160];
    std::snprintf(line, sizeof(line), "  %-40s %-6s %7s  %s\n", "Check", "Result", "Time", "Details");
    out << line;
    for (const auto& outcome : outcomes)
    {
        // Only the columns of limited width go through the buffer. The detail can be of any length
        // and is streamed after it, so it is not cut at 160 characters.
        std::snprintf(line, sizeof(line), "  %-40s %-6s %6.1fs  ", outcome.info.title,
                      checkStatusName(outcome.result.status), outcome.seconds);
        out << line << outcome.result.detail << "\n";
    }
}

// The report of the checks that ran, as a table or as JSON; answers the exit code.
int report(const std::string& core, const ValidateOptions& options, const std::vector<CheckOutcome>& outcomes)
{
    // Only a failure makes the exit code 1; warnings and skipped checks leave the validation
    // passed.
    bool failed = false;
    for (const auto& outcome : outcomes)
        failed = failed || outcome.result.status == CheckStatus::Fail;
    if (options.json)
    {
        nlohmann::json report = jsonReport("validate");
        report.update({{"core", core}, {"seed", options.seed}, {"passed", !failed}});
        report["checks"] = nlohmann::json::array();
        for (const auto& outcome : outcomes)
            report["checks"].push_back({{"name", outcome.info.name},
                                        {"title", outcome.info.title},
                                        {"result", checkStatusName(outcome.result.status)},
                                        {"detail", outcome.result.detail},
                                        {"seconds", outcome.seconds}});
        std::cout << jsonText(std::move(report), 2) << "\n";
    }
    else
    {
        printTable(std::cout, core, outcomes);
        std::cout << (failed ? "Validation failed." : "Validation passed.") << "\n";
    }
    return failed ? 1 : 0;
}

const CheckInfo& checkNamed(const std::string& name)
{
    // The names are gathered during the search, so that the message for an unknown one can list
    // them all.
    std::string names;
    for (const auto& info : validationChecks())
    {
        if (name == info.name)
            return info;
        names += (names.empty() ? "" : ", ") + std::string(info.name);
    }
    throw ToolError("unknown check '" + name + "' (the checks are " + names + ")");
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int runValidate(const ValidateOptions& options)
{
    // Written as a negated comparison so that NaN is refused as well; it would slip through a test
    // for <= 0.
    if (!(options.timeout > 0.0))
        throw ToolError("--timeout must be a positive number of seconds");
    CheckContext context{options.plugin, options.seed};
    // The path for the report's heading. Each check finds the core again from its own plug-in
    // options.
    const std::string core =
        options.plugin.core.empty() ? PluginLocation(options.plugin).corePath() : options.plugin.core;
    if (!options.check.empty())
    {
        // One check, in this process, reported as the whole battery is.
        const CheckInfo& info = checkNamed(options.check);
        const auto started = std::chrono::steady_clock::now();
        const CheckResult result = runCheck(options.check, context);
        const CheckOutcome outcome{info, result, secondsSince(started)};
        // The answer is written before the report, for the parent process to read. Flushing here
        // brings a write error to light while it can still be reported; otherwise the parent would
        // find only a missing or cut-off file.
        if (!options.answerFile.empty())
        {
            std::ofstream answer(options.answerFile);
            answer << jsonText({{"result", checkStatusName(result.status)}, {"detail", result.detail}})
                   << "\n";
            if (!answer.flush())
                throw ToolError("cannot write the check's answer to " + options.answerFile);
        }
        return report(core, options, {outcome});
    }

    // The children are further runs of this same program, so its path has to be known before the
    // first check.
    const std::string self = selfProgram();
    if (self.empty())
        throw ToolError("cannot find this program's own file to run the checks");
    Progress progress;
    std::vector<CheckOutcome> outcomes;
    for (const auto& info : validationChecks())
    {
        progress.update(std::string("checking: ") + info.title);
        // A crashed or killed check leaves its staged bundle behind: each gets a folder of its
        // own, removed afterwards.
        const TemporaryFolder scratch("aaxhost-validate");
        // The answer lies in the scratch folder and goes with it at the end of the round, so it
        // has to be read before then.
        const std::string answerFile = (std::filesystem::path(scratch.path()) / "answer.json").string();
        const ChildResult child =
            runChild(self, childArguments(options, info.name, answerFile), options.timeout, scratch.path());
        // One child's crash or hang becomes one failed row, and the loop goes on to the next
        // check.
        outcomes.push_back({info, resultOfChild(child, answerFile, options.timeout), child.seconds});
    }
    // The progress display is finished before the report goes to standard output.
    progress.finish();
    return report(core, options, outcomes);
}

} // namespace aaxtool
