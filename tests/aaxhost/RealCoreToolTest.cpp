// The tool over amsynth, a real third-party synthesizer: a saved state restored in a new process
// renders bit-identically, and DPF cores that are never opened are reported as such.
#include "AudioFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{

constexpr const char* kAmsynth = "/usr/lib/vst/amsynth_vst.so";

} // namespace

// Each render runs in a process of its own, as a project reopened later does; amsynth's chunk is
// its preset, and the program chosen first must come back with it.
TEST(AmsynthTool, StateRestoredInANewProcessRendersBitIdentically)
{
    if (!linuxCoreUsable(kAmsynth))
        GTEST_SKIP() << kAmsynth << " is not installed (or not usable on this system)";
    ToolFolder folder;
    ASSERT_EQ(folder
                  .run({"generate", "--audio", "silence.wav", "--amplitude", "0", "--seconds", "1.5",
                        "--midi", "notes.mid", "--note-every", "1"})
                  .exitCode,
              0);
    const std::vector<std::string> common{"silence.wav", "--core",   kAmsynth, "--midi",
                                          "notes.mid",   "--layout", "stereo"};
    auto render = [&](const std::string& output, std::vector<std::string> extra)
    {
        std::vector<std::string> arguments{"render"};
        arguments.insert(arguments.end(), common.begin(), common.end());
        arguments.insert(arguments.begin() + 2, output);
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const auto result = folder.run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return readTestAudio(folder.path(output));
    };
    render("chosen.wav", {"--program", "7", "--save-state", "program7.aaxstate"});
    const auto first = render("first.wav", {"--load-state", "program7.aaxstate"});
    const auto second = render("second.wav", {"--load-state", "program7.aaxstate"});
    const auto initial = render("initial.wav", {});
    ASSERT_EQ(first.channels.size(), 2u);
    EXPECT_TRUE(first.channels == second.channels) << "bit-identical";
    EXPECT_FALSE(first.channels == initial.channels) << "the restored program, not the initial sound";
    float peak = 0.0f;
    for (const auto& channel : first.channels)
        for (float sample : channel)
            peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.01f) << "the notes sound";
}

// amsynth answers 0 to effSetChunk yet loads the bank: its programs are listed and counted as
// amsynth counts them, and --program is checked against the same count.
TEST(AmsynthTool, ProgramsAreCountedAsTheCoreCountsThem)
{
    if (!linuxCoreUsable(kAmsynth))
        GTEST_SKIP() << kAmsynth << " is not installed (or not usable on this system)";
    ToolFolder folder;
    const auto params = folder.run({"params", "--core", kAmsynth, "--json"});
    ASSERT_EQ(params.exitCode, 0) << params.err;
    const auto programs = nlohmann::json::parse(params.out)["programs"];
    ASSERT_TRUE(programs["count"].is_number()) << programs["source"];
    const int count = programs["count"];
    EXPECT_GT(count, 0) << programs["source"];
    EXPECT_EQ(programs["names"].size(), static_cast<std::size_t>(count));

    ASSERT_EQ(folder.run({"generate", "--audio", "in.wav", "--seconds", "0.1"}).exitCode, 0);
    const auto beyond =
        folder.run({"render", "in.wav", "out.wav", "--core", kAmsynth, "--program", std::to_string(count)});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_NE(beyond.err.find("the core has " + std::to_string(count) + " programs"), std::string::npos)
        << beyond.err;
}

// An unopened DPF core shows no texts and leaves the audio alone; the tool says so plainly.
TEST(DpfTool, ParamsAndRenderSayTheCoreShowsNothingAndLeavesTheAudio)
{
    const std::string mverb = "/usr/lib/vst/MVerb-vst.so";
    if (!linuxCoreUsable(mverb))
        GTEST_SKIP() << mverb << " is not installed (or not usable on this system)";
    ToolFolder folder;
    const auto params = folder.run({"params", "--core", mverb});
    ASSERT_EQ(params.exitCode, 0) << params.err;
    EXPECT_EQ(params.out.rfind("Note: the core produced no display texts", 0), 0u) << params.out;
    EXPECT_NE(params.out.find("continuous    100 yes   -        -"), std::string::npos) << params.out;

    ASSERT_EQ(folder.run({"generate", "--audio", "in.wav", "--seconds", "0.5"}).exitCode, 0);
    const auto render = folder.run({"render", "in.wav", "out.wav", "--core", mverb});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    EXPECT_NE(render.out.find("Note:        the core left the audio untouched"), std::string::npos)
        << render.out;

    const auto demo = folder.run({"render", "in.wav", "demo.wav"});
    EXPECT_EQ(demo.out.find("untouched"), std::string::npos) << "the demo core modulates";
}
