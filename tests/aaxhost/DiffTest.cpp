// aaxhost diff: two renders compared sample by sample, its verdict as exit code, its figures as
// text and JSON, the plot, and the files it refuses to compare.
#include "AudioFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

namespace
{

// Stereo, 48 kHz, longer than one of the tool's read blocks (8192 frames), so that differences
// past a block boundary are placed right.
TestAudio reference(std::size_t frames = 20000)
{
    // Channel 2 is channel 1 negated, so the two differ almost everywhere and swapped channels
    // would show. The default 20000 frames cross two block boundaries, at 8192 and 16384. The peak
    // of 0.5 leaves room for the tests to add to samples.
    TestAudio audio;
    audio.channels.assign(2, std::vector<float>(frames));
    for (std::size_t i = 0; i < frames; ++i)
    {
        audio.channels[0][i] = 0.5f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
        audio.channels[1][i] = -audio.channels[0][i];
    }
    return audio;
}

// Runs diff with --json and returns the parsed report. The list is taken by value, so the caller's
// copy gains neither "diff" nor "--json". Standard error must be empty even for exit code 1: a
// verdict of "different" is a result, not an error.
nlohmann::json diffJson(const ToolFolder& folder, std::vector<std::string> arguments, int exitCode)
{
    arguments.insert(arguments.begin(), "diff");
    arguments.push_back("--json");
    const auto result = folder.run(arguments);
    EXPECT_EQ(result.exitCode, exitCode) << result.err;
    EXPECT_EQ(result.err, "");
    return nlohmann::json::parse(result.out);
}

struct DiffCase
{
    const char* name;
    // Receives a copy of A that already holds the shared NaN, and edits it in place before either
    // file is written.
    std::function<void(TestAudio&)> change; // applied to B
    std::vector<std::string> options;
    // 0 when B is within the tolerance and 1 when it is not. The test derives the expected
    // withinTolerance from this, so the two cannot be set apart in a case.
    int exitCode;
    // Independent of the exit code: OneSampleWithinTolerance exits with 0 and is still not
    // identical.
    bool identical;
    // 0 means that no sample differs, which is not the same as success:
    // LongerWithSilenceStillDiffers has 0 here and exit code 1.
    int firstChannel; // from 1; 0 for none
    long firstFrame;
    const char* verdict;
};

void PrintTo(const DiffCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiffVerdict : public testing::TestWithParam<DiffCase>
{
};

// At namespace scope, so that the lambdas in the case list can use it without a capture.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST_P(DiffVerdict, ExitCodeFiguresAndFirstDifference)
{
    const auto& c = GetParam();
    ToolFolder folder;
    TestAudio a = reference();
    a.channels[0][300] = kNaN; // the same NaN in both files is no difference
    // Copied after the NaN is set, so both files carry it at frame 300. Since NaN never compares
    // equal to itself, a plain comparison of samples would report a difference there in every
    // case.
    TestAudio b = a;
    c.change(b);
    ASSERT_TRUE(writeTestAudio(folder.path("a.wav"), a));
    ASSERT_TRUE(writeTestAudio(folder.path("b.wav"), b));
    std::vector<std::string> arguments{"a.wav", "b.wav"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto report = diffJson(folder, arguments, c.exitCode);

    EXPECT_EQ(report["command"], "diff");
    EXPECT_EQ(report["identical"], c.identical);
    // The flag in the report and the exit code have to tell the same story.
    EXPECT_EQ(report["withinTolerance"], c.exitCode == 0);
    EXPECT_NE(report["verdict"].get<std::string>().find(c.verdict), std::string::npos) << report["verdict"];
    ASSERT_EQ(report["channels"].size(), 2u);
    if (c.firstChannel == 0)
    {
        // With no differing sample the peak is 0, whose level in dB is minus infinity. JSON has no
        // number for that, so null is expected, while the linear peak stays a plain 0.
        EXPECT_TRUE(report["firstDifference"].is_null()) << report["firstDifference"];
        EXPECT_TRUE(report["peakDifferenceDb"].is_null()) << "-inf dB";
        EXPECT_EQ(report["peakDifference"], 0.0);
    }
    else
    {
        EXPECT_EQ(report["firstDifference"]["channel"], c.firstChannel);
        EXPECT_EQ(report["firstDifference"]["frame"], c.firstFrame);
        // Channels are numbered from 1 in the report but stored from 0 in its array, hence the
        // subtraction.
        const auto& channel = report["channels"][static_cast<std::size_t>(c.firstChannel - 1)];
        // The overall first difference lies in this channel, so the channel's own first difference
        // must be the same frame.
        EXPECT_EQ(channel["firstDifference"]["frame"], c.firstFrame);
        EXPECT_GT(channel["differingSamples"].get<int>(), 0);
    }

    // The text output tells the same verdict and the same exit code.
    arguments.insert(arguments.begin(), "diff");
    // This run has no --json, because diffJson added it only to its own copy of the arguments. The
    // verdict is taken from the JSON report, so both forms must word it identically.
    const auto text = folder.run(arguments);
    EXPECT_EQ(text.exitCode, c.exitCode) << text.err;
    EXPECT_NE(text.out.find("Result: " + report["verdict"].get<std::string>()), std::string::npos)
        << text.out;
}

// The tolerance cases bracket one change: 0.001 is 20 * log10(0.001) = -60 dBFS, which is below
// -55 and passes but above -65 and fails. Frame 17000 lies past 16384, in the third read block, so
// a frame number counted from the start of a block would be wrong. A NaN in one file fails even at
// a tolerance of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiffVerdict,
    testing::Values(DiffCase{"Identical", [](TestAudio&) {}, {}, 0, true, 0, 0, "identical"},
                    DiffCase{"OneSampleBitIdenticalRequired",
                             [](TestAudio& b) { b.channels[1][17000] += 0.001f; },
                             {},
                             1,
                             false,
                             2,
                             17000,
                             "1 samples differ"},
                    DiffCase{"OneSampleWithinTolerance",
                             [](TestAudio& b) { b.channels[1][17000] += 0.001f; },
                             {"--tolerance", "-55"},
                             0,
                             false,
                             2,
                             17000,
                             "within the tolerance"},
                    DiffCase{"OneSampleBeyondTolerance",
                             [](TestAudio& b) { b.channels[1][17000] += 0.001f; },
                             {"--tolerance", "-65"},
                             1,
                             false,
                             2,
                             17000,
                             "is above -65.00 dBFS"},
                    DiffCase{"EarliestFrameWinsOverLowerChannel",
                             [](TestAudio& b)
                             {
                                 // Both changes fall in the second read block, which starts at
                                 // frame 8192. Channel 1 changes at 9000 and channel 2 already at
                                 // 8200, so a search that finishes one channel before the next
                                 // would name the wrong one.
                                 b.channels[0][9000] = 0.0f;
                                 b.channels[1][8200] = 0.0f;
                             },
                             {},
                             1,
                             false,
                             2,
                             8200,
                             "2 samples differ"},
                    DiffCase{"NaNInOneFileOnlyFailsAnyTolerance",
                             [](TestAudio& b) { b.channels[0][12] = kNaN; },
                             {"--tolerance", "0"},
                             1,
                             false,
                             1,
                             12,
                             "NaN or Inf"},
                    DiffCase{"LongerWithSilenceStillDiffers",
                             [](TestAudio& b)
                             {
                                 // The added frames are zeros, equal to the silence A is compared
                                 // with past its end. No sample differs, and the length alone
                                 // makes the verdict.
                                 for (auto& channel : b.channels)
                                     channel.resize(channel.size() + 100, 0.0f);
                             },
                             {},
                             1,
                             false,
                             0,
                             0,
                             "B is 100 frames longer"},
                    DiffCase{"LongerTailIsComparedAgainstSilence",
                             [](TestAudio& b)
                             {
                                 // 0.25 against silence is about -12 dBFS, within the tolerance of
                                 // 0, so the failure still comes from the length. The first
                                 // difference is frame 20000, the first one past A's end counting
                                 // from 0, and channel 1 is named because both channels differ
                                 // there.
                                 for (auto& channel : b.channels)
                                     channel.resize(channel.size() + 100, 0.25f);
                             },
                             {"--tolerance", "0"},
                             1,
                             false,
                             1,
                             20000,
                             "B is 100 frames longer"},
                    DiffCase{"IgnoreLengthComparesTheCommonFrames",
                             [](TestAudio& b)
                             {
                                 // B is cut to 15000 frames that equal A's. With the length
                                 // ignored only those are compared, so the files count as
                                 // identical, not merely as within tolerance.
                                 for (auto& channel : b.channels)
                                     channel.resize(15000);
                             },
                             {"--ignore-length"},
                             0,
                             true,
                             0,
                             0,
                             "identical"}),
    [](const testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

TEST(Diff, FiguresAreThoseOfTheDifference)
{
    ToolFolder folder;
    TestAudio a = reference(1000);
    TestAudio b = a;
    // Channel 1 off by 0.5 everywhere: peak and RMS -6.02 dBFS; channel 2 untouched.
    for (auto& sample : b.channels[0])
        sample += 0.5f;
    ASSERT_TRUE(writeTestAudio(folder.path("a.wav"), a));
    ASSERT_TRUE(writeTestAudio(folder.path("b.wav"), b));
    // The peak is 20 * log10(0.5) = -6.02 dBFS, just above -6.5, so the exit code is 1. The last
    // run on these files allows -6 and passes, which pins the comparison from both sides.
    const auto report = diffJson(folder, {"a.wav", "b.wav", "--tolerance", "-6.5"}, 1);
    // Adding 0.5 to a float sample rounds it, so the peak is only near 0.5 and is compared with a
    // small margin.
    EXPECT_NEAR(report["channels"][0]["peakDifference"].get<double>(), 0.5, 1e-6);
    // Every sample is off by the same amount, so the RMS equals the peak. A wrong divisor, such as
    // one that counts both channels, would move this figure.
    EXPECT_NEAR(report["channels"][0]["rmsDifferenceDb"].get<double>(), -6.0206, 1e-3);
    EXPECT_EQ(report["channels"][0]["differingSamples"], 1000);
    EXPECT_EQ(report["channels"][1]["differingSamples"], 0);
    EXPECT_TRUE(report["channels"][1]["peakDifferenceDb"].is_null());
    EXPECT_EQ(report["a"]["frames"], 1000);
    EXPECT_EQ(report["tolerance"], -6.5);
    EXPECT_EQ(diffJson(folder, {"a.wav", "b.wav", "--tolerance", "-6"}, 0)["withinTolerance"], true);

    // No tolerance is given here; the channel figures are printed all the same. Channels count
    // from 1 and frames from 0 in this text.
    const auto text = folder.run({"diff", "a.wav", "b.wav"});
    EXPECT_NE(text.out.find("Channel 1: peak difference -6.02 dBFS, RMS difference -6.02 dBFS, 1000 samples "
                            "differ; the first at frame 0 (0.000 s)"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Channel 2: identical"), std::string::npos) << text.out;
}

// The plot is written whatever the verdict; a render is a regression test's usual input.
TEST(Diff, RendersOfTheDemoCoreAndThePlot)
{
    ToolFolder folder;
    // Stops the test if the input cannot be made, since the renders and comparisons below all
    // build on it.
    ASSERT_EQ(folder.run({"generate", "--audio", "in.wav", "--seconds", "0.5", "--channels", "2"}).exitCode,
              0);
    // Naming std::pair in the first element fixes the type for the plain braces after it. one.wav
    // and two.wav come from separate runs with equal settings, so their comparison below also
    // shows that a render can be repeated exactly.
    for (const auto& [name, depth] :
         {std::pair{"one.wav", "Depth=0.5"}, {"two.wav", "Depth=0.5"}, {"deeper.wav", "Depth=0.6"}})
        ASSERT_EQ(folder.run({"render", "in.wav", name, "--set", depth}).exitCode, 0) << name;

    const auto same = folder.run({"diff", "one.wav", "two.wav", "--plot", "same.png"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_NE(same.out.find("Result: identical"), std::string::npos) << same.out;
    const auto other = folder.run({"diff", "one.wav", "deeper.wav", "--plot", "other.png"});
    // Exit code 1 is the verdict here, not a failure to run, so other.png must exist all the same.
    EXPECT_EQ(other.exitCode, 1) << other.err;
    for (const char* plot : {"same.png", "other.png"})
    {
        const auto bytes = fileBytes(folder.path(plot));
        // Fatal, because the next line reads up to the fourth byte and would run past the end of
        // an empty file.
        ASSERT_GT(bytes.size(), 8u) << plot;
        // A PNG file starts with an eight-byte signature whose second to fourth bytes are the
        // letters PNG.
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG") << plot;
    }
    EXPECT_TRUE(folder.leftovers().empty());
}

struct DiffErrorCase
{
    const char* name;
    std::vector<std::string> arguments;
    // Given per case, because both codes occur: files that cannot be compared give 1, while a
    // missing argument or a tolerance that is not a number gives 2.
    int exitCode;
    const char* message;
};

void PrintTo(const DiffErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiffError : public testing::TestWithParam<DiffErrorCase>
{
};

TEST_P(DiffError, OneLineAndNoPlot)
{
    const auto& c = GetParam();
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("stereo.wav"), reference(100)));
    // Channel 1 of the same signal, so the channel count is all that sets this file apart from
    // stereo.wav.
    TestAudio mono = reference(100);
    mono.channels.resize(1);
    ASSERT_TRUE(writeTestAudio(folder.path("mono.wav"), mono));
    // The same samples labelled with another rate, so only the rates can be the ground for
    // refusing them.
    TestAudio slow = reference(100);
    slow.sampleRate = 44100;
    ASSERT_TRUE(writeTestAudio(folder.path("slow.wav"), slow));
    const auto before = folder.files();

    const auto result = folder.run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    ASSERT_EQ(lines(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("aaxhost: error: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // Cases with --plot d.png must not leave that file behind when the comparison is refused.
    EXPECT_EQ(folder.files(), before);
}

// PlotOverAnInput writes one file in two ways, mono.wav and ./mono.wav, so comparing the path
// texts would not be enough. Its inputs also differ in channel count, so the expected message
// shows that the plot's path is refused before that difference is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiffError,
    testing::Values(
        DiffErrorCase{"ChannelCounts",
                      {"diff", "stereo.wav", "mono.wav", "--plot", "d.png"},
                      1,
                      "their channel counts differ"},
        DiffErrorCase{"SampleRates", {"diff", "stereo.wav", "slow.wav"}, 1, "their sample rates differ"},
        DiffErrorCase{"Missing", {"diff", "stereo.wav", "gone.wav", "--plot", "d.png"}, 1, "does not exist"},
        DiffErrorCase{"PlotOverAnInput",
                      {"diff", "stereo.wav", "mono.wav", "--plot", "./mono.wav"},
                      1,
                      "name the same file"},
        DiffErrorCase{"PlotNotPng", {"diff", "stereo.wav", "stereo.wav", "--plot", "d.jpg"}, 1, ".png"},
        DiffErrorCase{"ToleranceNotANumber",
                      {"diff", "stereo.wav", "stereo.wav", "--tolerance", "loud"},
                      2,
                      "--tolerance"},
        DiffErrorCase{"OneFile", {"diff", "stereo.wav"}, 2, "B is required"}),
    [](const testing::TestParamInfo<DiffErrorCase>& info) { return std::string(info.param.name); });

// Two finite samples can differ by more than a float holds (FLT_MAX and -FLT_MAX): the figures are
// those of the double difference and the plot clips it.
TEST(Diff, DifferencesBeyondTheFloatRange)
{
    ToolFolder folder;
    TestAudio a = reference(100);
    TestAudio b = a;
    // The difference of these two samples is about 6.8e38, twice the largest float. Computed in
    // float it would be infinity.
    a.channels[0][10] = std::numeric_limits<float>::max();
    b.channels[0][10] = -std::numeric_limits<float>::max();
    ASSERT_TRUE(writeTestAudio(folder.path("a.wav"), a));
    ASSERT_TRUE(writeTestAudio(folder.path("b.wav"), b));
    const auto report = diffJson(folder, {"a.wav", "b.wav", "--tolerance", "0", "--plot", "d.png"}, 1);
    // The factor 2.0 makes the expected value a double. The margin of 1e30 looks large but is only
    // a few billionths of the value.
    EXPECT_NEAR(report["peakDifference"].get<double>(), 2.0 * std::numeric_limits<float>::max(), 1e30);
    // Both samples are finite, so the pair must not be counted among the NaN or Inf differences,
    // however large the gap.
    EXPECT_EQ(report["nonFiniteDifferences"], 0);
    EXPECT_FALSE(fileBytes(folder.path("d.png")).empty());
}
