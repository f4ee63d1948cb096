/*
 * Runs a validation check in a child process, so that a crash or a hang costs that check alone,
 * and turns what the child leaves behind into a CheckOutcome. CheckProcess::run() builds the
 * command line, starts the child with a time limit and reads its JSON answer file. runCheckHere()
 * runs a check in its own process and either writes such an answer file or reports to the user
 * directly. Writer and reader must agree on the keys result, detail and facts, and on the name of
 * the place file.
 */
#include "aaxhost/validate/CheckProcess.h"

#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/system/ChildProcess.h"
#include "aaxhost/validate/CheckSelection.h"
#include "aaxhost/validate/CheckTable.h"
#include "aaxhost/validate/ValidationOutputs.h"
#include "aaxhost/validate/checks/CheckPlace.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace aaxtool
{
namespace
{

// The reverse of checkStatusName(). An unknown or empty name counts as a failure, so a malformed
// answer cannot pass.
CheckStatus statusFromName(const std::string& name)
{
    for (auto status : {CheckStatus::Pass, CheckStatus::Warn, CheckStatus::Fail, CheckStatus::Skip})
        if (name == checkStatusName(status))
            return status;
    return CheckStatus::Fail;
}

// Empty lines are passed over: "a\nb\n\n" gives "b", and a text without any filled line gives an
// empty string.
std::string lastLine(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty())
            last = line;
    return last;
}

// 44100 and 48000 become "44100,48000"; an empty list becomes an empty string.
std::string joined(const std::vector<int>& values)
{
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
}

// An option that shapes a check has to be repeated here to reach the child's command line. The
// bundle and the core are passed only when set.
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

// Where the child notes the configuration it renders in.
std::string placeFileOf(const std::string& answerFile)
{
    // runCheckHere() writes under this name and configurationOf() reads it, so both take it from
    // here.
    return answerFile + ".place";
}

// A crash or a hang names the configuration it happened in, so that it can be run again: the rate,
// layout and block size the check last rendered at, the seed and the repetition.
std::string configurationOf(const std::string& answerFile, uint32_t seed, int repetition)
{
    const std::string place = lastPlaceIn(placeFileOf(answerFile));
    // An empty place is left out together with its separator; the seed and the repetition are
    // named in either case.
    return " (configuration: " + (place.empty() ? std::string() : place + "; ") + "seed " +
           std::to_string(seed) + ", repetition " + std::to_string(repetition) + ")";
}

// The child's answer is the file it wrote at the end (a core may print anything on the child's
// standard output); anything else is the check's failure. `answered` tells the two apart.
CheckResult resultOfChild(const ChildResult& child, const std::string& answerFile, double limit,
                          uint32_t seed, int repetition, bool& answered)
{
    answered = false;
    if (!child.started)
        return {CheckStatus::Fail, "could not start the check's process", {}};
    const std::string said = lastLine(child.err);
    const std::string context = said.empty() ? "" : " (last message: " + said + ")";
    // A hang is judged before a crash, and both before the answer file, so an answer written ahead
    // of a late crash does not count.
    if (child.timedOut)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "hung: no answer within %g s", limit);
        return {CheckStatus::Fail, text + configurationOf(answerFile, seed, repetition) + context, {}};
    }
    if (!child.crash.empty())
        return {CheckStatus::Fail,
                "crashed: " + child.crash + configurationOf(answerFile, seed, repetition) + context,
                {}};
    std::ifstream file(answerFile);
    // The last argument turns parse exceptions off: a missing, empty or cut-off file comes back as
    // discarded and is reported as no result.
    const auto answer = nlohmann::json::parse(file, nullptr, false);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("result"))
        return {CheckStatus::Fail,
                "the check ended with exit code " + std::to_string(child.exitCode) + " and no result" +
                    context,
                {}};
    // Set only here: a check that answered "fail" counts as answered, while one that crashed, hung
    // or never started does not.
    answered = true;
    return {statusFromName(answer.value("result", "")), answer.value("detail", ""),
            answer.value("facts", nlohmann::json())};
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock does not jump when the system's time is changed.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Moves the audio a failing check left in `artifacts` into the kept folder's `place`.
std::vector<std::string> keepAudio(const std::string& artifacts, const TemporaryFolder& kept,
                                   std::size_t place)
{
    std::vector<std::string> audio;
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& file : fs::directory_iterator(artifacts, error))
    {
        // A subfolder for each place keeps files of the same name from different places apart.
        const fs::path folder = fs::path(kept.path()) / std::to_string(place);
        fs::create_directories(folder, error);
        const fs::path keptFile = folder / file.path().filename();
        fs::rename(file.path(), keptFile, error);
        // A file that could not be moved is left out of the list and goes with the scratch folder.
        if (!error)
            audio.push_back(keptFile.string());
    }
    return audio;
}

} // namespace

CheckProcess::CheckProcess(const ValidateOptions& options, std::string self, const TemporaryFolder* keptAudio,
                           Progress& progress)
    : options(options), self(std::move(self)), keptAudio(keptAudio), progress(progress)
{
}

CheckOutcome CheckProcess::run(const CheckInfo& info, int repetition, std::size_t place, bool& answered) const
{
    progress.update(std::string("checking: ") + info.title);
    // Repetitions count from 1, so the first one uses the given seed itself: seed 7 at repetition
    // 3 gives 9.
    const uint32_t seed = options.seed + static_cast<uint32_t>(repetition - 1);
    // A crashed or killed check leaves its staged bundle behind: each gets a folder of its own,
    // removed afterwards.
    const TemporaryFolder scratch("validate");
    const fs::path folder(scratch.path());
    const std::string answerFile = (folder / "answer.json").string();
    const std::string artifacts = (folder / "audio").string();
    fs::create_directory(artifacts);
    const ChildResult child = runChild(self, childArguments(options, info.name, seed, answerFile, artifacts),
                                       options.timeout, scratch.path());
    CheckOutcome outcome{info,
                         resultOfChild(child, answerFile, options.timeout, seed, repetition, answered),
                         child.seconds,
                         repetition,
                         seed,
                         child.out + child.err,
                         {}};
    // Has to happen before the return, while the scratch folder still exists; its removal takes
    // the remaining audio with it.
    if (keptAudio && outcome.result.status == CheckStatus::Fail)
        outcome.audio = keepAudio(artifacts, *keptAudio, place);
    progress.finish();
    return outcome;
}

// With an answer file, the result goes into that file and the exit code is 0 even for a failed
// check, so the reader must look at the file. Without one, the report is printed and the exit code
// carries the verdict.
int runCheckHere(const ValidateOptions& options, const CheckContext& context, const std::string& core)
{
    // An empty message means that the name is known.
    if (!unknownCheckMessage(options.check).empty())
        throw UsageError(unknownCheckMessage(options.check));
    const CheckInfo info = checkInfo(options.check);
    // Set up before the check starts, so that a crash or a hang leaves its last place behind for
    // the parent to read.
    if (!options.answerFile.empty())
        keepPlacesIn(placeFileOf(options.answerFile));
    const auto started = std::chrono::steady_clock::now();
    const CheckResult result = runCheck(options.check, context);
    // A check run directly counts as repetition 1 with the seed as given; its output is not
    // captured, so that field stays empty.
    const CheckOutcome outcome{info, result, secondsSince(started), 1, options.seed, {}, {}};
    if (!options.answerFile.empty())
    {
        std::ofstream answer(options.answerFile);
        answer << jsonText({{"result", checkStatusName(result.status)},
                            {"detail", result.detail},
                            {"facts", result.facts}})
               << "\n";
        // Flushing here brings out a write error while it can still be thrown; the destructor
        // would swallow it.
        if (!answer.flush())
            throw ToolError("cannot write the check's answer to " + options.answerFile);
        return 0; // the battery reports it
    }
    const RunReport run{core, coreIdentityOf(result), {outcome}};
    if (options.json)
        printJson(run, options);
    else
    {
        printHeader(std::cout, core, options);
        printRow(std::cout, outcome, 1);
        printVerdict(std::cout, run, options);
    }
    // Written for both the JSON and the text report, and before the exit code is decided.
    writeOutputs(run, options);
    return runPassed(run, options) ? 0 : 1;
}

} // namespace aaxtool
