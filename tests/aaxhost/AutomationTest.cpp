// render --automation: keyframes sent through the host's parameter calls before the block each
// change falls in, over the demo core and over a core that reports every value it is given; the
// errors of a bad file; the lanes of the plot.
#include "AudioFiles.h"
#include "TestMaterial.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

constexpr int kRate = 48000;
constexpr int kBlock = 512;

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The first frame at which any channel of `a` and `b` differ, or -1.
long firstDifference(const TestAudio& a, const TestAudio& b)
{
    for (std::size_t i = 0; i < a.channels.at(0).size(); ++i)
        for (std::size_t c = 0; c < a.channels.size(); ++c)
            if (a.channels[c][i] != b.channels.at(c).at(i))
                return static_cast<long>(i);
    return -1;
}

// The values the reporting core was given after its first block, in order.
std::vector<std::pair<long, double>> reportedValues(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::pair<long, double>> values;
    std::string kind;
    for (std::string line; std::getline(file, line);)
    {
        std::istringstream fields(line);
        long frame = 0;
        double value = 0.0;
        // The plug-in hands a host value to its core twice: when the host is asked to apply it,
        // and when the host applies it.
        if (fields >> kind >> frame >> value && kind == "value" && frame > 0 &&
            (values.empty() || values.back() != std::make_pair(frame, value)))
            values.emplace_back(frame, value);
    }
    return values;
}

} // namespace

// A step from Depth 0 to 1 at frame 10000 reaches the core before the block that holds it
// (frames 9728 to 10239 in blocks of 512): until then the output is that of Depth 0, from then on
// it is not. The parameter is found by name, in any case, and by ID alike.
TEST(Automation, StepReachesTheCoreBeforeTheBlockItFallsIn)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(1, 0.5)));
    const auto plain = folder.run({"render", "in.wav", "plain.wav", "--set", "Depth=0", "--set", "Rate=1"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const auto reference = readTestAudio(folder.path("plain.wav"));

    std::vector<TestAudio> outputs;
    for (const std::string key : {"Depth", "depth", "1"})
    {
        writeText(folder.path("auto.json"),
                  R"({"parameters": {")" + key +
                      R"(": [{"time": 0, "value": 0}, {"sample": 10000, "value": 1}]}})");
        const auto result = folder.run({"render", "in.wav", "out.wav", "--set", "Rate=1", "--automation",
                                        "auto.json", "--json", "--overwrite"});
        ASSERT_EQ(result.exitCode, 0) << key << ": " << result.err;
        const auto summary = nlohmann::json::parse(result.out);
        EXPECT_EQ(summary["automation"], "auto.json");
        ASSERT_EQ(summary["automated"].size(), 1u);
        EXPECT_EQ(summary["automated"][0]["id"], "1");
        EXPECT_EQ(summary["automated"][0]["keyframes"], 2);
        EXPECT_EQ(summary["automated"][0]["changesSent"], 2)
            << "0 before the first block, 1 before the step's";
        EXPECT_EQ(summary["automated"][0]["changesNotTaken"], 0);
        outputs.push_back(readTestAudio(folder.path("out.wav")));
        const long differs = firstDifference(outputs.back(), reference);
        EXPECT_GE(differs, 10000 / kBlock * kBlock) << key;
        EXPECT_LT(differs, 10000 / kBlock * kBlock + kBlock) << key;
    }
    EXPECT_TRUE(outputs[0].channels == outputs[1].channels && outputs[0].channels == outputs[2].channels)
        << "name, name in another case and ID automate the same parameter";
}

// A linear ramp sends the value it has at each block's first frame; the last keyframe inside a
// block is sent before that block; texts stand for their values. The reporting core records the
// values as they reach it.
TEST(Automation, RampsSendIntermediateValuesBlockByBlock)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(2, 0.25)));
    // Turn ramps from 0 at frame 0 to 1 at frame 4800, jumps to 0.25 ("90" degrees) at frame 6000
    // (inside the block from 5760) and stays there.
    writeText(folder.path("auto.json"), R"({"parameters": {"Turn": [
        {"time": 0, "value": 0},
        {"time": 0.1, "value": 1, "curve": "linear"},
        {"sample": 6000, "value": "90", "curve": "step"}]}})");
    const std::string environment =
        "env OMBRETTE_HOSTILE_CORE='announce,report=" + folder.path("report.txt") + "'";
    const auto result = folder.run({"render", "in.wav", "out.wav", "--core", hostileCore(), "--block", "480",
                                    "--automation", "auto.json", "--json"},
                                   environment);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "") << "no warning";

    std::vector<std::pair<long, double>> expected;
    for (int block = 1; block <= 10; ++block)
        expected.emplace_back(block * 480, block / 10.0);
    expected.emplace_back(5760, 0.25);
    const auto values = reportedValues(folder.path("report.txt"));
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(values[i].first, expected[i].first) << i;
        EXPECT_NEAR(values[i].second, expected[i].second, 1e-6) << i;
    }
    const auto summary = nlohmann::json::parse(result.out);
    EXPECT_EQ(summary["automated"][0]["changesSent"], 12) << "0 before the first block, then 11 changes";
    EXPECT_EQ(summary["automated"][0]["changesNotTaken"], 0);
}

// A core that never announces a display update never gets host values: the tool says so, and
// with --strict refuses to render.
TEST(Automation, HeldBackCoreIsNamedInAWarning)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(2, 0.2)));
    writeText(folder.path("auto.json"), R"({"parameters": {"Gain": [{"time": 0, "value": 0.5}]}})");
    const auto result =
        folder.run({"render", "in.wav", "out.wav", "--core", heldBackCore(), "--automation", "auto.json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("aaxhost: warning: the core never announced a display update, so the plug-in "
                              "holds host values back: the automation of Gain (0) does not reach the core"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("Automated:   Gain (0): 1 keyframe, 1 value change sent"), std::string::npos)
        << result.out;

    const auto strict = folder.run({"render", "in.wav", "strict.wav", "--core", heldBackCore(),
                                    "--automation", "auto.json", "--strict"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.err.find("(--strict)"), std::string::npos) << strict.err;
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"auto.json", "in.wav", "out.wav"}));
}

struct BadFile
{
    const char* name;
    const char* json;
    const char* message; // after "aaxhost: error: the automation file auto.json: "
};

void PrintTo(const BadFile& c, std::ostream* out)
{
    *out << c.name;
}

class BadAutomation : public testing::TestWithParam<BadFile>
{
};

TEST_P(BadAutomation, FailsWithOneLineNamingFileParameterAndKeyframe)
{
    const auto& c = GetParam();
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(1, 0.1)));
    writeText(folder.path("auto.json"), c.json);
    const auto result = folder.run({"render", "in.wav", "out.wav", "--automation", "auto.json"});
    EXPECT_EQ(result.exitCode, 1);
    const auto errorLines = lines(result.err);
    ASSERT_EQ(errorLines.size(), 1u) << result.err;
    EXPECT_EQ(
        errorLines[0].rfind(std::string("aaxhost: error: the automation file auto.json: ") + c.message, 0),
        0u)
        << errorLines[0];
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"auto.json", "in.wav"}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadAutomation,
    testing::Values(
        BadFile{"NotJson", "{\"parameters\": {\n  \"Depth\": [}", "it is not JSON: at line 2, column 13: "},
        BadFile{"NoParameters", R"({"Depth": []})",
                "unknown key 'Depth' (the file has one key, 'parameters')"},
        BadFile{"UnknownParameter", R"({"parameters": {"Deph": [{"time": 0, "value": 0}]}})",
                "parameter 'Deph': no such parameter (the nearest are Depth (1), "},
        BadFile{"SameParameterTwice",
                R"({"parameters": {"Depth": [{"time": 0, "value": 0}], "1": [{"time": 0, "value": 1}]}})",
                "parameter '1': names the same parameter as 'Depth' (1)"},
        BadFile{"NoKeyframes", R"({"parameters": {"Depth": []}})",
                "parameter 'Depth': expected a list of keyframes"},
        BadFile{"TimeGoesBackwards",
                R"({"parameters": {"Depth": [{"time": 1.5, "value": 0}, {"sample": 48000, "value": 1}]}})",
                "parameter 'Depth', keyframe 1: its time goes backwards: frame 48000 (1 s) comes after frame "
                "72000 (1.5 s)"},
        BadFile{"TimeAndSample", R"({"parameters": {"Depth": [{"time": 0, "sample": 0, "value": 0}]}})",
                "parameter 'Depth', keyframe 0: both \"time\" and \"sample\" are given"},
        BadFile{"NeitherTimeNorSample",
                R"({"parameters": {"Depth": [{"time": 0, "value": 0}, {"value": 1}]}})",
                "parameter 'Depth', keyframe 1: neither \"time\" (seconds) nor \"sample\" is given"},
        BadFile{"NegativeTime", R"({"parameters": {"Depth": [{"time": -1, "value": 0}]}})",
                "parameter 'Depth', keyframe 0: \"time\" must be a number of seconds from 0"},
        BadFile{"FractionalSample", R"({"parameters": {"Depth": [{"sample": 1.5, "value": 0}]}})",
                "parameter 'Depth', keyframe 0: \"sample\" must be a whole number of frames from 0"},
        BadFile{"ValueAboveOne", R"({"parameters": {"Depth": [{"time": 0, "value": 1.5}]}})",
                "parameter 'Depth', keyframe 0: the value 1.5 is not a normalised value from 0 to 1"},
        BadFile{"TextTheCoreNeverShows", R"({"parameters": {"Shape": [{"time": 0, "value": "Purple"}]}})",
                "parameter 'Shape', keyframe 0: no value of Shape shows 'Purple'; nearest: "},
        BadFile{
            "UnknownCurve",
            R"({"parameters": {"Depth": [{"time": 0, "value": 0}, {"time": 1, "value": 1, "curve": "cubic"}]}})",
            "parameter 'Depth', keyframe 1: unknown curve \"cubic\" (step or linear)"},
        BadFile{"UnknownKey", R"({"parameters": {"Depth": [{"tme": 0, "value": 0}]}})",
                "parameter 'Depth', keyframe 0: unknown key 'tme'"}),
    [](const testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// --set (or --bypass) and --automation on one parameter would fight over it: refused, before
// anything is rendered. On different parameters they work together.
TEST(Automation, SetAndAutomationOfOneParameterAreRefused)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(1, 0.1)));
    writeText(folder.path("auto.json"), R"({"parameters": {"Depth": [{"time": 0, "value": 1}]}})");
    const auto both =
        folder.run({"render", "in.wav", "out.wav", "--set", "1=0.5", "--automation", "auto.json"});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_NE(
        both.err.find("aaxhost: error: --set '1=0.5' and --automation auto.json both give Depth (1) its "
                      "value"),
        std::string::npos)
        << both.err;
    writeText(folder.path("bypass.json"), R"({"parameters": {"MasterBypassID": [{"time": 0, "value": 0}]}})");
    const auto bypass =
        folder.run({"render", "in.wav", "out.wav", "--bypass", "--automation", "bypass.json"});
    EXPECT_EQ(bypass.exitCode, 1);
    EXPECT_NE(bypass.err.find("--bypass and --automation bypass.json both give the master bypass its value"),
              std::string::npos)
        << bypass.err;
    const auto apart =
        folder.run({"render", "in.wav", "out.wav", "--set", "Rate=1", "--automation", "auto.json"});
    EXPECT_EQ(apart.exitCode, 0) << apart.err;
}

// The plot gets a lane under the panels for each automated parameter.
TEST(Automation, PlotHasALanePerAutomatedParameter)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(1, 0.2)));
    writeText(folder.path("auto.json"), R"({"parameters": {
        "Depth": [{"time": 0, "value": 0}, {"time": 0.2, "value": 1, "curve": "linear"}],
        "Shape": [{"time": 0, "value": "Sine"}, {"time": 0.1, "value": "Square"}]}})");
    ASSERT_EQ(folder.run({"render", "in.wav", "plain.wav", "--plot", "plain.png"}).exitCode, 0);
    const auto result =
        folder.run({"render", "in.wav", "out.wav", "--plot", "lanes.png", "--automation", "auto.json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Automated:   Shape (2): 2 keyframes, 2 value changes sent"), std::string::npos)
        << result.out;
    const int plain = pngHeight(folder.path("plain.png"));
    ASSERT_GT(plain, 0);
    EXPECT_EQ(pngHeight(folder.path("lanes.png")), plain + 2 * 100);
}

// amsynth never announces a display update, so the plug-in holds host automation back from it as
// from the held-back test core: the render goes on, says so, and sounds as without automation.
TEST(Automation, AmsynthIsNamedAsHeldBack)
{
    constexpr const char* kAmsynth = "/usr/lib/vst/amsynth_vst.so";
    if (!linuxCoreUsable(kAmsynth))
        GTEST_SKIP() << kAmsynth << " is not installed (or not usable on this system)";
    ToolFolder folder;
    ASSERT_EQ(folder
                  .run({"generate", "--audio", "silence.wav", "--amplitude", "0", "--seconds", "1", "--midi",
                        "notes.mid"})
                  .exitCode,
              0);
    writeText(folder.path("vol.json"), R"({"parameters": {"master_vol": [{"time": 0, "value": 0.67},
        {"time": 0.5, "value": 0}]}})");
    const std::vector<std::string> common{"silence.wav", "--core",   kAmsynth, "--midi",
                                          "notes.mid",   "--layout", "stereo"};
    auto arguments = [&](const std::string& output, std::vector<std::string> extra)
    {
        std::vector<std::string> all{"render", common[0], output};
        all.insert(all.end(), common.begin() + 1, common.end());
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const auto automated = folder.run(arguments("automated.wav", {"--automation", "vol.json"}));
    ASSERT_EQ(automated.exitCode, 0) << automated.err;
    EXPECT_NE(automated.err.find("the automation of master_vol (14) does not reach the core"),
              std::string::npos)
        << automated.err;
    ASSERT_EQ(folder.run(arguments("plain.wav", {})).exitCode, 0);
    EXPECT_TRUE(readTestAudio(folder.path("automated.wav")).channels ==
                readTestAudio(folder.path("plain.wav")).channels);
}
