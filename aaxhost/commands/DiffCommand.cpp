// aaxhost diff: the sample-by-sample difference of two renders, for regression tests of a core.
#include "aaxhost/audio/AudioDifference.h"
#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Command.h"
#include "aaxhost/commands/CommandOptions.h"
#include "aaxhost/files/DistinctFiles.h"
#include "aaxhost/files/OutputFile.h"
#include "aaxhost/files/OutputSet.h"
#include "aaxhost/files/StandardStreams.h"
#include "aaxhost/plot/DifferencePlot.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

namespace aaxtool
{
namespace
{

// Parsing fills these fields, except hasTolerance, which run() sets from whether the option was
// given.
struct DiffOptions
{
    std::string a;
    std::string b;
    bool hasTolerance = false; // without one, every sample must be the same
    double tolerance = 0.0;    // the largest peak difference that passes, in dBFS
    bool ignoreLength = false; // compare only the frames both files have
    std::string plot;
    bool json = false;
};

// Takes a linear level where 1.0 is full scale: 1.0 gives 0 dB, 0.5 about -6.02 dB and 0 gives
// -inf.
double decibels(double linear)
{
    return 20.0 * std::log10(linear);
}

// A level in dB for JSON: null for silence (-inf, which JSON cannot hold).
nlohmann::json decibelsOrNull(double linear)
{
    // The level is tested twice because both arguments are evaluated before the call; the 0.0 is
    // only a filler that valueOrNull drops.
    return valueOrNull(linear > 0.0, linear > 0.0 ? decibels(linear) : 0.0);
}

// Frame 96000 at 48000 Hz reads "frame 96000 (2.000 s)". The rate must not be zero.
std::string framesText(std::uint64_t frames, int sampleRate)
{
    char text[64];
    std::snprintf(text, sizeof(text), "frame %llu (%.3f s)", static_cast<unsigned long long>(frames),
                  static_cast<double>(frames) / sampleRate);
    return text;
}

std::string toleranceText(const DiffOptions& options)
{
    if (!options.hasTolerance)
        return "none: every sample must be the same";
    char text[64];
    std::snprintf(text, sizeof(text), "peak difference at most %.2f dBFS", options.tolerance);
    return text;
}

// The single outcome of a comparison: `pass` decides the exit code and "withinTolerance", while
// `text` goes into the report and the plot's title.
struct Verdict
{
    bool pass = false;
    std::string text;
};

// The order of the cases matters. Length comes first, because extra frames of silence differ in no
// sample and would otherwise count as identical. Samples that are NaN or Inf on one side come
// before the tolerance, so that no tolerance can let them pass. Only then is the peak compared
// with the limit.
Verdict verdictOf(const AudioDifference& difference, const DiffOptions& options)
{
    const std::uint64_t differing = difference.differing();
    if (!difference.ignoreLength && difference.lengthDiffers())
    {
        const bool aLonger = difference.a.frames > difference.b.frames;
        // The counts are unsigned, so the smaller is always taken from the larger: 48000 against
        // 48100 frames gives "B is 100 frames longer".
        const auto extra =
            aLonger ? difference.a.frames - difference.b.frames : difference.b.frames - difference.a.frames;
        return {false, std::string("different: ") + (aLonger ? "A" : "B") + " is " + std::to_string(extra) +
                           " frames longer (--ignore-length compares only the frames both have)"};
    }
    // Passes with or without a tolerance.
    if (differing == 0)
        return {true, "identical"};
    if (difference.nonFinite() > 0)
        return {false, "different: " + std::to_string(difference.nonFinite()) +
                           " samples are NaN or Inf in one file and not the same in the other"};
    if (!options.hasTolerance)
        return {false, "different: " + std::to_string(differing) +
                           " samples differ, the peak difference is " + dbfsText(difference.peak())};
    // The limit itself still passes. A peak difference of 0.0001 is -80 dBFS: it passes with a
    // tolerance of -72 and fails with -96.
    const bool within = decibels(difference.peak()) <= options.tolerance;
    char tolerance[32];
    std::snprintf(tolerance, sizeof(tolerance), "%.2f dBFS", options.tolerance);
    return {within, std::string(within ? "within the tolerance" : "different") + ": the peak difference " +
                        dbfsText(difference.peak()) + " is " + (within ? "at or below " : "above ") +
                        tolerance};
}

void printSide(std::ostream& out, const char* name, const AudioSide& side)
{
    char text[128];
    std::snprintf(text, sizeof(text), ": %zu channel%s, %d Hz, %llu frames (%.3f s)\n", side.channels,
                  side.channels == 1 ? "" : "s", side.sampleRate,
                  static_cast<unsigned long long>(side.frames),
                  static_cast<double>(side.frames) / side.sampleRate);
    // The path is written to the stream and not into the buffer, since its length has no bound;
    // utf8Text makes its bytes printable.
    out << name << ": " << utf8Text(side.path) << text;
}

void printDifference(std::ostream& out, const AudioDifference& difference, const DiffOptions& options,
                     const Verdict& verdict)
{
    printSide(out, "A", difference.a);
    printSide(out, "B", difference.b);
    // The note appears only when the lengths differ, and says whether the extra frames were left
    // out or compared against silence.
    out << "Compared: " << difference.comparedFrames << " frames"
        << (difference.lengthDiffers() ? difference.ignoreLength
                                             ? " (the frames both files have)"
                                             : " (past the shorter file's end, against silence)"
                                       : "")
        << "\n";
    // Positions in both files are turned into seconds at A's sample rate.
    const int rate = difference.a.sampleRate;
    for (std::size_t c = 0; c < difference.channels.size(); ++c)
    {
        const auto& channel = difference.channels[c];
        out << "Channel " << c + 1 << ": ";
        // The early `continue` also protects the lines below, which dereference `channel.first`
        // and so need a channel with at least one difference.
        if (channel.differing == 0)
        {
            out << "identical (peak difference -inf dBFS)\n";
            continue;
        }
        out << "peak difference " << dbfsText(channel.peak) << ", RMS difference "
            << dbfsText(difference.rms(c)) << ", " << channel.differing << " samples differ";
        if (channel.nonFinite > 0)
            out << " (" << channel.nonFinite << " NaN or Inf in one file only)";
        out << "; the first at " << framesText(channel.first->frame, rate) << ": "
            << floatText(channel.first->a) << " in A, " << floatText(channel.first->b) << " in B\n";
    }
    out << "Tolerance: " << toleranceText(options) << "\n";
    out << "Result: " << verdict.text << "\n";
}

nlohmann::json sideJson(const AudioSide& side)
{
    return {{"file", utf8Text(side.path)},
            {"channels", side.channels},
            {"sampleRate", side.sampleRate},
            {"frames", side.frames},
            {"seconds", static_cast<double>(side.frames) / side.sampleRate}};
}

// Holds the same findings as printDifference, with levels both linear and in dB. A channel without
// any difference has a peak of 0, so its dB value is null.
nlohmann::json differenceJson(const AudioDifference& difference, const DiffOptions& options,
                              const Verdict& verdict)
{
    nlohmann::json out = jsonReport("diff");
    out["a"] = sideJson(difference.a);
    out["b"] = sideJson(difference.b);
    out["ignoreLength"] = difference.ignoreLength;
    out["lengthDiffers"] = difference.lengthDiffers();
    out["comparedFrames"] = difference.comparedFrames;
    // Null rather than 0 without --tolerance, because 0 is itself a valid limit in dBFS.
    out["tolerance"] = valueOrNull(options.hasTolerance, options.tolerance);
    const int rate = difference.a.sampleRate;
    // Channels are indexed from 0 but reported from 1, as in the plain text. The two samples are
    // given as text, since a JSON number cannot be NaN or Inf.
    const auto firstJson = [rate](std::size_t channel, const std::optional<FirstDifference>& first)
    {
        if (!first)
            return nlohmann::json();
        return nlohmann::json{{"channel", channel + 1},
                              {"frame", first->frame},
                              {"seconds", static_cast<double>(first->frame) / rate},
                              {"a", floatText(first->a)},
                              {"b", floatText(first->b)}};
    };
    out["channels"] = nlohmann::json::array();
    for (std::size_t c = 0; c < difference.channels.size(); ++c)
    {
        const auto& channel = difference.channels[c];
        out["channels"].push_back({{"channel", c + 1},
                                   {"peakDifference", channel.peak},
                                   {"peakDifferenceDb", decibelsOrNull(channel.peak)},
                                   {"rmsDifference", difference.rms(c)},
                                   {"rmsDifferenceDb", decibelsOrNull(difference.rms(c))},
                                   {"differingSamples", channel.differing},
                                   {"nonFiniteDifferences", channel.nonFinite},
                                   {"firstDifference", firstJson(c, channel.first)}});
    }
    // A pair of the channel's index and its first difference, or nothing when no channel differs.
    const auto first = difference.first();
    out["peakDifference"] = difference.peak();
    out["peakDifferenceDb"] = decibelsOrNull(difference.peak());
    out["differingSamples"] = difference.differing();
    out["nonFiniteDifferences"] = difference.nonFinite();
    out["firstDifference"] = first ? firstJson(first->first, first->second) : nlohmann::json();
    out["identical"] = difference.identical();
    // The verdict's result, so it agrees with the exit code: it is also false when the lengths
    // differ without --ignore-length, however small the peak is.
    out["withinTolerance"] = verdict.pass;
    out["verdict"] = verdict.text;
    out["plot"] = valueOrNull(!options.plot.empty(), utf8Text(options.plot));
    return out;
}

// Checks the options first, then compares, judges, draws the plot and prints the report. The
// option and plot path checks come before the comparison, so that a mistake there shows before two
// long files are read.
int runDiff(const DiffOptions& options)
{
    // isNumber only asks whether the text converts to a number. A NaN limit would fail every peak
    // it is compared with, and +Inf would pass them all.
    if (options.hasTolerance && !std::isfinite(options.tolerance))
        throw UsageError(
            "--tolerance must be a number of dB (the largest peak difference that passes, in dBFS)");
    // A positive level lies above full scale: every pair of files would pass.
    if (options.hasTolerance && options.tolerance > 0.0)
    {
        char given[32];
        std::snprintf(given, sizeof(given), "%g", options.tolerance);
        throw UsageError(std::string("--tolerance ") + given +
                         " would pass every pair of files: give the largest peak difference that passes as "
                         "a level in dBFS at or below 0, such as -96");
    }
    requireOneStandardInput(options.a, "A", options.b, "B");
    requireDistinctFiles({{"A", options.a}, {"B", options.b}}, {{"--plot", options.plot}});
    if (!options.plot.empty())
    {
        checkExtension(options.plot, ".png", "plot");
        checkWritable(options.plot, "plot");
    }

    // Made with the first block, when the channel count is known.
    std::unique_ptr<DifferenceSketch> sketch;
    // Filled only with --plot, and passed to compareAudio either way. The lambda holds `sketch` by
    // reference, so `sketch` must outlive the comparison.
    BlockSink sink;
    if (!options.plot.empty())
        sink = [&sketch](std::size_t channels, const float* a, const float* b, std::size_t frames)
        {
            if (!sketch)
                sketch = std::make_unique<DifferenceSketch>(channels);
            sketch->add(a, b, frames);
        };
    const AudioDifference difference = compareAudio(options.a, options.b, options.ignoreLength, sink);
    const Verdict verdict = verdictOf(difference, options);

    // Drawn after the verdict, because the title quotes it, and before the report, so that an
    // exception while drawing ends the run without a printed result.
    if (!options.plot.empty())
    {
        OutputSet outputs;
        // Stands in when the sink was never called, as then no sketch was made.
        const DifferenceSketch empty(difference.channels.size());
        writeDifferencePlot(outputs.add(options.plot).workPath(), sketch ? *sketch : empty,
                            "aaxhost diff: " + verdict.text, utf8Text(options.a), utf8Text(options.b),
                            difference.peak(),
                            static_cast<double>(difference.comparedFrames) / difference.a.sampleRate);
        // Comes last, so it is not reached when drawing the plot throws.
        outputs.commit();
    }
    if (options.json)
        std::cout << jsonText(differenceJson(difference, options, verdict), 2) << "\n";
    else
        printDifference(std::cout, difference, options, verdict);
    return verdict.pass ? 0 : 1;
}

// Keeps the pointer to the --tolerance option besides the values, because the value alone cannot
// tell "--tolerance 0" from no tolerance at all. The options are bound to members, so the object
// must not move before parsing ends.
class DiffCommand final : public Command
{
public:
    explicit DiffCommand(CLI::App& tool)
        : Command(tool.add_subcommand(
              "diff", "Compare two renders sample by sample: peak and RMS difference and the first differing "
                      "sample per channel (exit code 0 when within the tolerance, 1 when they differ)"))
    {
        app->add_option("A", options.a, "The first audio file (the reference)")->required();
        app->add_option("B", options.b, "The second audio file")->required();
        tolerance =
            app->add_option(
                   "--tolerance", options.tolerance,
                   "Pass when the peak difference is at or below DB dBFS (default: every sample the same)")
                ->type_name("DB")
                ->check(isNumber());
        app->add_flag("--ignore-length", options.ignoreLength,
                      "Compare only the frames both files have (default: a different length differs, and the "
                      "longer file's extra frames are compared against silence)");
        app->add_option("--plot", options.plot, "Draw A, B and their difference into a PNG")
            ->type_name("FILE.png");
        app->add_flag("--json", options.json, "Print the comparison as JSON");
    }
    int run() override
    {
        // count() is meaningful only after parsing, so this is read here and not in the
        // constructor.
        options.hasTolerance = tolerance->count() > 0;
        return runDiff(options);
    }

private:
    CLI::Option* tolerance = nullptr;
    DiffOptions options;
};

} // namespace

// Adds the subcommand at once, so call it before `tool` parses and keep the returned object until
// run() has ended.
std::unique_ptr<Command> diffCommand(CLI::App& tool)
{
    return std::make_unique<DiffCommand>(tool);
}

} // namespace aaxtool
