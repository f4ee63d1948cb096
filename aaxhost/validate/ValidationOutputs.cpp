/*
 * Turns a finished run into its files: the JUnit report, and a log per outcome with the audio it
 * left. Each file is written to a work path that a shared OutputSet hands out, and writeOutputs()
 * commits the set as its last step, so an error in any writer leaves before the commit. The same
 * log text serves the .log file and the report's <system-out>.
 */
#include "aaxhost/validate/ValidationOutputs.h"

#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/OutputSet.h"
#include "aaxhost/system/ThisProgram.h"
#include "aaxhost/validate/JUnitReport.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace aaxtool
{
namespace
{

// ISO 8601 in UTC, from the clock alone: the C library's thread-safe gmtime differs between systems.
std::string utcTimestamp()
{
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Rounds down where C++ division rounds toward zero: for -1 second the quotient is 0, the
    // correction makes it day -1, and daySeconds becomes 86399 instead of a negative time.
    const long long days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    const long long daySeconds = seconds - days * 86400;
    // The proleptic Gregorian date of a day count since 1970-01-01, in 400-year eras.
    const long long shifted = days + 719468;
    // The shift counts days from 0000-03-01, so each year starts in March and a leap day falls at
    // its end. Day 0 (1970-01-01) gives shifted 719468, era 4 and dayOfEra 135080.
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long dayOfEra = shifted - era * 146097;
    // Takes the leap days out before dividing by 365; without this, day 1460, the leap day closing
    // the fourth year, would count as year 4 instead of 3. Day 135080 gives yearOfEra 369 and,
    // below, dayOfYear 306.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and five of them in a row from there span 153 days. dayOfYear
    // 306 gives monthIndex 10, day 1 and month 1.
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to the March-based year before, hence the added one: 369 + 4 *
    // 400 + 1 = 1970.
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[40];
    std::snprintf(text, sizeof(text), "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", year, month, day,
                  daySeconds / 3600, daySeconds / 60 % 60, daySeconds % 60);
    return text;
}

// The file name of a check's log or audio in --output-dir.
std::string outputStem(const CheckOutcome& outcome, int repeat)
{
    // The repetition keeps the files of repeated runs apart: state.log for a single run,
    // state-1.log and state-2.log for two.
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
    // Binary mode keeps line ends as they are. Nothing is checked until the flush, where a failed
    // open, a failed write or a full disk all show, while an error at the destructor's close would
    // go unseen.
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file.flush())
        throw ToolError("cannot write " + path);
}

JUnitSuite junitSuite(const RunReport& run, const ValidateOptions& options)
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
        // A warning lands in Passed, as JUnitCase has no state for it; its status word is still in
        // the log text.
        testCase.outcome = outcome.result.status == CheckStatus::Fail   ? JUnitCase::Outcome::Failed
                           : outcome.result.status == CheckStatus::Skip ? JUnitCase::Outcome::Skipped
                                                                        : JUnitCase::Outcome::Passed;
        testCase.output = logText(outcome);
        suite.cases.push_back(std::move(testCase));
    }
    return suite;
}

void addOutputFolderFiles(OutputSet& outputs, const RunReport& run, const ValidateOptions& options)
{
    for (const auto& outcome : run.outcomes)
    {
        const fs::path folder(options.outputDir);
        const std::string stem = outputStem(outcome, options.repeat);
        writeText(outputs.add((folder / (stem + ".log")).string()).workPath(), logText(outcome));
        for (const auto& audio : outcome.audio)
        {
            const auto name = stem + "-" + fs::path(audio).filename().string();
            // With an error code the copy does not throw, so the failure can be reported as a
            // ToolError that names the file. The check's stem in that name keeps two checks'
            // equally named audio files apart.
            std::error_code error;
            fs::copy_file(audio, outputs.add((folder / name).string()).workPath(),
                          fs::copy_options::overwrite_existing, error);
            if (error)
                throw ToolError("cannot keep the audio " + name + ": " + error.message());
        }
    }
}

} // namespace

void writeOutputs(const RunReport& run, const ValidateOptions& options)
{
    OutputSet outputs;
    if (!options.junit.empty())
        writeJUnit(outputs.add(options.junit).workPath(), junitSuite(run, options));
    if (!options.outputDir.empty())
        addOutputFolderFiles(outputs, run, options);
    // Reached only when every requested file has been written.
    outputs.commit();
}

} // namespace aaxtool
