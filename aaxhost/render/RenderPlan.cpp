/*
 * Turns the command line's file arguments into input and output pairs and refuses combinations
 * that cannot run. planRender gets the pairs from jobsOf, then checks outputs against each other,
 * standard input, outputs against inputs, formats and writability, and existing files last. The
 * checks throw at the first problem, so a plan that is returned has passed them. With an output
 * folder, jobsOf prepares that folder before the later checks run.
 */
#include "aaxhost/render/RenderPlan.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/DistinctFiles.h"
#include "aaxhost/files/OutputFile.h"
#include "aaxhost/files/OutputFolder.h"
#include "aaxhost/files/StandardStreams.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace aaxtool
{
namespace
{

// The output folder decides first, then the seconds, then a plain pair. The format stays empty
// here; planRender fills it in.
std::vector<RenderJob> jobsOf(const RenderOptions& options)
{
    const auto& files = options.files;
    std::vector<RenderJob> jobs;
    if (!options.outputDir.empty())
    {
        if (options.seconds >= 0.0)
            throw UsageError("--seconds renders silence into one OUT file; --output-dir takes input files");
        if (files.empty())
            throw UsageError("--output-dir needs one or more input files (render IN... --output-dir DIR)");
        prepareOutputFolder(options.outputDir);
        for (const auto& input : files)
            jobs.push_back({input, outputPathFor(input, options.outputDir), {}});
        return jobs;
    }
    // Zero counts as given: only a negative value, the default, means that an input is expected.
    if (options.seconds >= 0.0)
    {
        if (files.size() != 1)
            throw UsageError("--seconds renders silence into one OUT file: render --seconds N OUT (" +
                             std::to_string(files.size()) + " files given)");
        return {{"", files[0], {}}};
    }
    if (files.size() < 2)
        throw UsageError(
            "OUT is required: render IN OUT, render IN... --output-dir DIR, or render --seconds N "
            "OUT for silence in");
    if (files.size() > 2)
        throw UsageError("several inputs need --output-dir DIR (render IN... --output-dir DIR); " +
                         std::to_string(files.size()) + " files given");
    return {{files[0], files[1], {}}};
}

} // namespace

std::string outputPathFor(const std::string& input, const std::string& folder)
{
    const fs::path name = fs::path(input).filename();
    // Only the last extension is replaced: mix.v2.xyz becomes mix.v2.wav if .xyz is no format the
    // tool writes. The input's own folder is dropped, so x/take.wav and y/take.wav get the same
    // output path, which planRender then refuses.
    const std::string file = writableAudioExtension(input) ? name.string() : name.stem().string() + ".wav";
    return (fs::path(folder) / file).string();
}

RenderPlan planRender(const RenderOptions& options)
{
    RenderPlan plan;
    plan.several = !options.outputDir.empty();
    plan.jobs = jobsOf(options);
    if (plan.several && (!options.plot.empty() || !options.saveState.empty()))
        throw UsageError(std::string(!options.plot.empty() ? "--plot" : "--save-state") +
                         " names one file: with --output-dir, render each input on its own to keep its " +
                         (!options.plot.empty() ? "plot" : "state"));

    // Compares each output with those before it, so a pair is tested once and a single job not at
    // all.
    for (std::size_t j = 0; j < plan.jobs.size(); ++j)
        for (std::size_t earlier = 0; earlier < j; ++earlier)
            if (sameFile(plan.jobs[earlier].output, plan.jobs[j].output))
                throw ToolError("the inputs " + plan.jobs[earlier].input + " and " + plan.jobs[j].input +
                                " would both render into " + plan.jobs[j].output +
                                ": rename one, or render them into different folders");

    for (const auto& job : plan.jobs)
    {
        requireOneStandardInput(job.input, "IN", options.midi, "--midi");
        requireOneStandardInput(job.input, "IN", options.automation, "--automation");
        requireOneStandardInput(job.input, "IN", options.loadState, "--load-state");
    }
    std::vector<NamedFile> inputs{{"--midi", options.midi},
                                  {"--automation", options.automation},
                                  {"--load-state", options.loadState},
                                  {"--core", options.plugin.core}};
    std::vector<NamedFile> outputs;
    for (const auto& job : plan.jobs)
    {
        if (!job.input.empty())
            inputs.push_back({plan.several ? "IN " + job.input : "IN", job.input});
        // The overwrite check below reads this label again to tell audio outputs from option
        // files, so its "OUT" and "the output" wording must match there.
        outputs.push_back({plan.several ? "the output " + job.output : "OUT", job.output});
    }
    outputs.push_back({"--plot", options.plot});
    outputs.push_back({"--save-state", options.saveState});
    requireDistinctFiles(inputs, outputs);

    // The loop takes each job by reference because the format is stored in the plan that is
    // returned.
    for (auto& job : plan.jobs)
    {
        job.format = audioFormatFor(job.output, options.bitDepth);
        checkWritable(job.output, "output file");
    }
    if (!options.plot.empty())
    {
        checkExtension(options.plot, ".png", "plot");
        checkWritable(options.plot, "plot");
    }
    if (!options.saveState.empty())
        checkWritable(options.saveState, "state file");
    // Options not given are in the list with an empty path and are skipped, as are standard
    // streams. symlink_status looks at the link itself, so a link whose target is gone still
    // counts as an existing file. The error_code form keeps a failed lookup from throwing.
    if (!options.overwrite)
        for (const auto& output : outputs)
        {
            std::error_code error;
            if (!output.path.empty() && !isStandardStream(output.path) &&
                fs::exists(fs::symlink_status(output.path, error)))
                throw ToolError((output.option == "OUT" || output.option.rfind("the output", 0) == 0
                                     ? "the output " + output.path
                                     : "the " + output.option + " file " + output.path) +
                                " exists: add --overwrite to replace it");
        }
    return plan;
}

} // namespace aaxtool
