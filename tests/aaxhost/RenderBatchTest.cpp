// Several inputs in one run (render IN... --output-dir DIR): each rendered by a fresh instance at
// its own rate and channel count, exactly as it renders alone; one that fails is named and the
// others are still written; two inputs that would give one output name are refused before anything
// runs.
#include "AudioFiles.h"
#include "ToolRun.h"
#include "demo_core/Signals.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{

// Binary mode keeps every byte as stored, so a comparison covers the header as well as the
// samples. A file that cannot be opened gives an empty string, not an error, so callers check the
// tool's exit code before they compare.
std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Channel c carries a sine of 440 Hz times c + 1: a stereo input holds 440 Hz and 880 Hz, so
// swapped channels would show.
TestAudio sine(int rate, int channels, int frames)
{
    TestAudio audio;
    audio.sampleRate = rate;
    for (int c = 0; c < channels; ++c)
        audio.channels.push_back(signals::sine(440.0 * (c + 1), rate, frames, 0.5f));
    return audio;
}

} // namespace

// The demo core modulates from its own start: a second input rendered by the first input's instance
// would continue its modulation and differ from that input rendered alone.
TEST(SeveralInputs, EachRendersAsItDoesAloneAndTheFailingOneIsNamed)
{
    ToolFolder folder;
    // The two good inputs differ in rate, channel count and length, so a property kept from the
    // first render would spoil the second.
    ASSERT_TRUE(writeTestAudio(folder.path("mono44.wav"), sine(44100, 1, 30000)));
    ASSERT_TRUE(writeTestAudio(folder.path("stereo48.flac"), sine(48000, 2, 20000)));
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // tool opens the file.
    std::ofstream(folder.path("broken.wav")) << "not audio";
    fs::create_directory(folder.path("out"));
    const std::vector<std::string> settings{"--set", "Depth=1", "--set", "Rate=0.8"};

    // The broken file stands between the good ones, so stereo48.flac is written only if the run
    // goes on after a failure.
    std::vector<std::string> arguments{"render",       "mono44.wav", "broken.wav", "stereo48.flac",
                                       "--output-dir", "out",        "--json"};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    const auto batch = folder.run(arguments);
    EXPECT_EQ(batch.exitCode, 1) << "one input failed";
    const auto errors = lines(batch.err);
    ASSERT_EQ(errors.size(), 1u) << batch.err;
    // rfind with position 0 tests for a prefix; the reason that follows the file name is left
    // open.
    EXPECT_EQ(errors[0].rfind("aaxhost: error: broken.wav: cannot read the audio file broken.wav", 0), 0u)
        << errors[0];
    // With exceptions switched off, bad JSON gives a discarded value, which the next line turns
    // into a test failure that shows the text.
    const auto summary = nlohmann::json::parse(batch.out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << batch.out;
    // A failed input takes no slot here: the third input is entry 1, and broken.wav stands under
    // "failed" instead.
    ASSERT_EQ(summary["renders"].size(), 2u);
    EXPECT_EQ(summary["renders"][0]["output"], nativePath("out/mono44.wav"));
    EXPECT_EQ(summary["renders"][0]["sampleRate"], 44100);
    EXPECT_EQ(summary["renders"][0]["layout"], "mono-stereo");
    EXPECT_EQ(summary["renders"][1]["output"], nativePath("out/stereo48.flac"));
    EXPECT_EQ(summary["renders"][1]["format"], "24-bit FLAC");
    ASSERT_EQ(summary["failed"].size(), 1u);
    EXPECT_EQ(summary["failed"][0]["input"], "broken.wav");

    for (const char* name : {"mono44.wav", "stereo48.flac"})
    {
        // The reference render has the same input and settings but names its own output file, so
        // it cannot overwrite the batch result it is compared with.
        std::vector<std::string> alone{"render", name, std::string("alone-") + name};
        alone.insert(alone.end(), settings.begin(), settings.end());
        const auto result = folder.run(alone);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The comparison sits inside EXPECT_TRUE because EXPECT_EQ would print both binary files
        // when they differ.
        EXPECT_TRUE(contents(folder.path(std::string("alone-") + name)) ==
                    contents(folder.path("out/" + std::string(name))))
            << name << " differs from its render alone";
    }
    EXPECT_FALSE(fs::exists(folder.path("out/broken.wav")));
}

TEST(SeveralInputs, TwoInputsOfOneNameAreRefusedBeforeAnythingRuns)
{
    ToolFolder folder;
    fs::create_directories(folder.path("a"));
    fs::create_directories(folder.path("b"));
    fs::create_directories(folder.path("out"));
    ASSERT_TRUE(writeTestAudio(folder.path("a/take.wav"), sine(48000, 1, 4800)));
    ASSERT_TRUE(writeTestAudio(folder.path("b/take.wav"), sine(48000, 1, 4800)));
    // A good input ahead of the clashing pair: if names were checked one input at a time, this one
    // would already be rendered when the clash came up.
    ASSERT_TRUE(writeTestAudio(folder.path("first.wav"), sine(48000, 1, 4800)));

    const auto result =
        folder.run({"render", "first.wav", "a/take.wav", "b/take.wav", "--output-dir", "out"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "aaxhost: error: the inputs a/take.wav and b/take.wav would both render into " +
                              nativePath("out/take.wav") +
                              ": rename one, or render them into different folders\n");
    EXPECT_TRUE(fs::is_empty(folder.path("out"))) << "not even the first input is rendered";
}

struct UsageCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

// GoogleTest finds this overload through the argument's namespace and prints the case by its name
// instead of dumping the struct's bytes.
void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.name;
}

class RenderUsage : public testing::TestWithParam<UsageCase>
{
};

// Command lines the render cannot run as given: exit code 2, like a line that does not parse.
TEST_P(RenderUsage, IsACommandLineError)
{
    const auto& c = GetParam();
    ToolFolder folder;
    // The first case also names c.wav, which is not created: the message expected there is about
    // the command line, so it has to come before the missing file is noticed.
    ASSERT_TRUE(writeTestAudio(folder.path("a.wav"), sine(48000, 1, 480)));
    ASSERT_TRUE(writeTestAudio(folder.path("b.wav"), sine(48000, 1, 480)));
    fs::create_directory(folder.path("out"));
    const auto result = folder.run(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    ASSERT_EQ(lines(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // The folder still lists just what the test put there, so a refused command has left no output
    // or plot beside the inputs.
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"a.wav", "b.wav", "out"}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RenderUsage,
    testing::Values(
        UsageCase{"SeveralWithoutFolder", {"render", "a.wav", "b.wav", "c.wav"}, "need --output-dir"},
        UsageCase{"PlotOfSeveral",
                  {"render", "a.wav", "b.wav", "--output-dir", "out", "--plot", "p.png"},
                  "--plot names one file"},
        UsageCase{"SecondsWithInput", {"render", "--seconds", "1", "a.wav", "x.wav"}, "into one OUT"},
        UsageCase{"NoFiles", {"render"}, "OUT is required"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });
