/*
 * Presents a run's outcomes as table lines, a verdict line and a JSON object. Counts are not
 * stored: totalsOf() works them out from the outcomes wherever they are needed. runPassed() holds
 * the one rule for success, so the verdict line and the JSON cannot disagree. In the table, the
 * core's path and each detail pass through lineText().
 */
#include "aaxhost/validate/ValidationReport.h"

#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/TextEncoding.h"

#include <cstdio>
#include <iostream>

namespace aaxtool
{
namespace
{

// Repetitions use consecutive seeds: seed 5 with repeat 3 reads "seeds 5 to 7". The sum is
// unsigned 32-bit and wraps, so seed 4294967295 with repeat 2 ends at 0.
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

// Without an identity, the answer is an object with the core's path as "file" and the other keys
// null, so the JSON has an object here either way.
nlohmann::json identityOf(const RunReport& run)
{
    if (run.identity.is_object())
        return run.identity;
    return {{"file", run.core},   {"uniqueID", nullptr}, {"uniqueIDText", nullptr},
            {"version", nullptr}, {"vendor", nullptr},   {"product", nullptr}};
}

} // namespace

Totals totalsOf(const std::vector<CheckOutcome>& outcomes)
{
    Totals totals;
    // There is no default: a status added to CheckStatus needs its own case here, or its outcomes
    // would be missing from the totals while still counted in the JSON's "checks".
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

nlohmann::json coreIdentityOf(const CheckResult& result)
{
    // value() throws on anything but an object, so facts that are null are sorted out first; an
    // object without "core" gives null as well.
    return result.facts.is_object() ? result.facts.value("core", nlohmann::json()) : nlohmann::json();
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
    out << "Validating " << lineText(core) << "\n" << seedLine(options) << "\n";
    char line[160];
    std::snprintf(line, sizeof(line), "  %-44s %-6s %7s  %s\n", "Check", "Result", "Time", "Details");
    // Flushed so that the heading shows before the first check, which may run for as long as its
    // time limit.
    out << line << std::flush;
}

void printRow(std::ostream& out, const CheckOutcome& outcome, int repeat)
{
    // The columns pad but do not cut, so a longer title pushes the rest of its row to the right.
    // The detail can be of any length and is therefore streamed after the buffer, not formatted
    // into it.
    char line[200];
    std::snprintf(line, sizeof(line), "  %-44s %-6s %6.1fs  ", checkTitle(outcome, repeat).c_str(),
                  checkStatusName(outcome.result.status), outcome.seconds);
    // A core's text in the detail may hold anything: the row stays one line of plain text.
    out << line << lineText(outcome.result.detail) << "\n" << std::flush;
}

bool runPassed(const RunReport& run, const ValidateOptions& options)
{
    const Totals totals = totalsOf(run.outcomes);
    // Skips never count against a run. With 0 failed and 2 warned it passes, unless
    // warningsAsErrors is set.
    return totals.failed == 0 && !(options.warningsAsErrors && totals.warned > 0);
}

void printVerdict(std::ostream& out, const RunReport& run, const ValidateOptions& options)
{
    const Totals totals = totalsOf(run.outcomes);
    const bool passed = runPassed(run, options);
    // The note in brackets appears only when nothing failed, since then warnings are the sole
    // reason left for the verdict.
    out << (passed ? "Validation passed" : "Validation failed")
        << (!passed && totals.failed == 0 ? " (warnings as errors)" : "") << ": " << totals.passed
        << " PASS, " << totals.warned << " WARN, " << totals.failed << " FAIL, " << totals.skipped
        << " SKIP.\n";
}

void printJson(const RunReport& run, const ValidateOptions& options)
{
    const Totals totals = totalsOf(run.outcomes);
    nlohmann::json report = jsonReport("validate");
    // update() merges these keys into the object jsonReport() made and keeps its others. The seed
    // is the run's first; each check below carries its own.
    report.update({{"core", run.core},
                   {"coreIdentity", identityOf(run)},
                   {"seed", options.seed},
                   {"strictnessLevel", options.strictness},
                   {"repeat", options.repeat},
                   {"sampleRates", options.sampleRates},
                   {"blockSizes", options.blockSizes},
                   {"passed", runPassed(run, options)},
                   {"warningsAsErrors", options.warningsAsErrors},
                   {"totals",
                    {{"checks", run.outcomes.size()},
                     {"passed", totals.passed},
                     {"warned", totals.warned},
                     {"failed", totals.failed},
                     {"skipped", totals.skipped}}}});
    // Set before the loop so that a run without outcomes still has "checks", as an empty array.
    // Logs and audio paths are left out of the entries.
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

} // namespace aaxtool
