// How long a render is and where its output sits in time: the latency the plug-in reports, shown by
// params and render and removed by --compensate-latency; --tail past the input's end; --seconds
// without an input; and the bit depths the output is written in.
#include "AudioFiles.h"
#include "ToolRun.h"
#include "demo_core/Signals.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sndfile.h>

#include <cmath>
#include <filesystem>

namespace
{

// The frame counts below rest on this rate. stereoSine generates at it but leaves the sampleRate
// field at TestAudio's default, so the two have to agree: a tail of 0.15 s is expected to be 7200
// frames.
constexpr int kRate = 48000;

// Builds a prefix for the tool's command, so the variable is set for that one run and not for the
// test process. The single quotes keep the value one shell word; behaviours must not contain a
// single quote itself.
std::string hostileEnvironment(const std::string& behaviours)
{
    return "env OMBRETTE_HOSTILE_CORE='" + behaviours + "'";
}

// Two different sines, so that a channel swap or a shift shows.
TestAudio stereoSine(int frames)
{
    TestAudio audio;
    audio.channels = {signals::sine(440.0, kRate, frames, 0.5f), signals::sine(660.0, kRate, frames, 0.25f)};
    return audio;
}

// Uses EXPECT, as ASSERT can only stand in a function that returns void. After a parse failure the
// test is marked as failed, but the caller still receives the discarded value and runs on.
nlohmann::json parsed(const ToolResult& result)
{
    const auto json = nlohmann::json::parse(result.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << result.out;
    return json;
}

// Latency and block are both counted in frames; the test depends on how the two relate, not on
// their absolute size.
struct LatencyCase
{
    const char* name;
    int latency;
    int block;
};

void PrintTo(const LatencyCase& c, std::ostream* out)
{
    *out << c.name;
}

// The parameterized tests register as Blocks/Latency, so the plain TEST(Latency, ...) further down
// can use the same name without clashing with this fixture.
class Latency : public testing::TestWithParam<LatencyCase>
{
};

} // namespace

// The hostile core delays its input by the latency it reports. Uncompensated, the output lags the
// input by that much; compensated, it is the input, bit for bit, at the input's length, whatever
// the block size against the latency.
TEST_P(Latency, IsReportedAndCompensationLinesTheOutputUpWithTheInput)
{
    const auto& c = GetParam();
    // A multiple of none of the block sizes in the cases, so each render ends in a partly filled
    // block.
    constexpr int kFrames = 10007;
    ToolFolder folder;
    const auto input = stereoSine(kFrames);
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    const auto environment = hostileEnvironment("latency=" + std::to_string(c.latency));
    const std::string block = std::to_string(c.block);

    // params has to report the same latency as a render does, although it is given no audio to
    // process.
    const auto params = folder.run({"params", "--core", hostileCore(), "--json"}, environment);
    ASSERT_EQ(params.exitCode, 0) << params.err;
    EXPECT_EQ(parsed(params)["latency"], c.latency);

    // Without compensation the output keeps the input's length, so the last c.latency input frames
    // are pushed out past the end and lost.
    const auto lagging =
        folder.run({"render", "in.wav", "lag.wav", "--core", hostileCore(), "--block", block}, environment);
    ASSERT_EQ(lagging.exitCode, 0) << lagging.err;
    EXPECT_NE(lagging.out.find("  Latency:     " + std::to_string(c.latency) + " samples"), std::string::npos)
        << lagging.out;
    const auto lag = readTestAudio(folder.path("lag.wav"));
    ASSERT_EQ(lag.channels.size(), 2u);
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        ASSERT_EQ(lag.channels[ch].size(), static_cast<std::size_t>(kFrames));
        for (int i = 0; i < kFrames; ++i)
        {
            // With a latency of 300, frames 0 to 299 are silent and frame 300 holds input frame 0.
            // The condition also keeps the index i - c.latency from going below zero.
            const float expected =
                i < c.latency ? 0.0f : input.channels[ch][static_cast<std::size_t>(i - c.latency)];
            // ASSERT stops at the first wrong frame; EXPECT would report a shifted output
            // thousands of times.
            ASSERT_EQ(lag.channels[ch][static_cast<std::size_t>(i)], expected)
                << "channel " << ch << ", frame " << i;
        }
    }

    const auto compensated = folder.run({"render", "in.wav", "aligned.wav", "--core", hostileCore(),
                                         "--block", block, "--compensate-latency", "--json"},
                                        environment);
    ASSERT_EQ(compensated.exitCode, 0) << compensated.err;
    const auto summary = parsed(compensated);
    EXPECT_EQ(summary["latency"], c.latency);
    EXPECT_EQ(summary["latencyCompensated"], true);
    EXPECT_EQ(summary["frames"], kFrames);
    // Rounds the division up, with the latency added to the length: the input's last frames leave
    // the core that much later. For latency 700 and blocks of 64 this is 10707 frames in 168
    // blocks, where the input alone would take 157.
    const long blocks = (kFrames + c.latency + c.block - 1) / c.block;
    EXPECT_EQ(summary["blocks"], blocks) << "the render runs the latency longer";
    const auto aligned = readTestAudio(folder.path("aligned.wav"));
    // Comparing the whole vectors checks channel count and length together with the samples, so a
    // missing or surplus frame fails too.
    EXPECT_TRUE(aligned.channels == input.channels) << "the output is the input, bit for bit";
}

// The cases set the latency against the block: 700 frames span more than ten blocks of 64, 300
// frames end inside the first block of 4096, and 512 frames end exactly where the first block
// does.
INSTANTIATE_TEST_SUITE_P(Blocks, Latency,
                         testing::Values(LatencyCase{"BlocksShorterThanTheLatency", 700, 64},
                                         LatencyCase{"OneBlockHoldsIt", 300, 4096},
                                         LatencyCase{"LatencyOfOneBlock", 512, 512}),
                         [](const testing::TestParamInfo<LatencyCase>& info)
                         { return std::string(info.param.name); });

// The demo core and a core without latency: 0, and nothing changes with --compensate-latency.
TEST(Latency, ZeroForTheDemoCore)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), stereoSine(4800)));
    // No --core is given here or in the renders below, which selects the demo core.
    const auto params = folder.run({"params"});
    ASSERT_EQ(params.exitCode, 0) << params.err;
    EXPECT_NE(params.out.find("Latency: 0 samples"), std::string::npos) << params.out;
    ASSERT_EQ(folder.run({"render", "in.wav", "plain.wav"}).exitCode, 0);
    const auto compensated =
        folder.run({"render", "in.wav", "compensated.wav", "--compensate-latency", "--json"});
    ASSERT_EQ(compensated.exitCode, 0) << compensated.err;
    // The option was given, yet the summary says false: with a latency of 0 there was nothing to
    // remove.
    EXPECT_EQ(parsed(compensated)["latencyCompensated"], false);
    EXPECT_TRUE(readTestAudio(folder.path("plain.wav")).channels ==
                readTestAudio(folder.path("compensated.wav")).channels);
}

// The tail renders past the input's end with silence in: the delayed end of the input comes out
// there, and MIDI events inside the tail are sent.
TEST(Tail, RendersPastTheInputWithSilenceIn)
{
    // 4800 frames are 0.1 s, and kLatency is shorter than both the input and the tail, so the
    // delayed end of the input fits wholly into the tail.
    constexpr int kFrames = 4800;
    constexpr int kLatency = 300;
    ToolFolder folder;
    const auto input = stereoSine(kFrames);
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    ASSERT_EQ(
        folder.run({"generate", "--midi", "notes.mid", "--seconds", "0.2", "--note-every", "0.25"}).exitCode,
        0); // a note-on at 0.125 s (frame 6000): past the input's 0.1 s, inside the tail
    // Compensation is left off on purpose: the 300 frames of delay are what carries input sound
    // into the tail.
    const auto result = folder.run({"render", "in.wav", "out.wav", "--core", hostileCore(), "--tail", "0.15",
                                    "--midi", "notes.mid", "--json"},
                                   hostileEnvironment("latency=" + std::to_string(kLatency)));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto summary = parsed(result);
    // 0.15 s at 48 kHz is 7200 frames, so the file is 12000 frames long, input and tail together.
    EXPECT_EQ(summary["frames"], kFrames + 7200);
    EXPECT_EQ(summary["inputFrames"], kFrames);
    EXPECT_EQ(summary["tailFrames"], 7200);
    // A lower bound, since the test fixes the place of the note-on alone and not how many events
    // follow it before the end.
    EXPECT_GE(summary["midiEvents"].get<int>(), 1) << "the note-on at 0.125 s lies inside the tail";
    const auto out = readTestAudio(folder.path("out.wav"));
    ASSERT_EQ(out.channels.size(), 2u);
    ASSERT_EQ(out.channels[0].size(), static_cast<std::size_t>(kFrames + 7200));
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        // The last 300 input frames come out first in the tail: output frame 4800 equals input
        // frame 4500, and frame 5099 equals frame 4799.
        for (int i = 0; i < kLatency; ++i)
            ASSERT_EQ(out.channels[ch][kFrames + i], input.channels[ch][kFrames - kLatency + i]) << i;
        // From frame 5100 on, the core has been fed nothing but silence, so anything other than
        // exact zero would be stale buffer content.
        for (std::size_t i = kFrames + kLatency; i < out.channels[ch].size(); ++i)
            ASSERT_EQ(out.channels[ch][i], 0.0f) << i;
    }
}

// Without an input the render plays silence for --seconds at --sample-rate: a synthesizer sounds
// from its MIDI alone.
TEST(NoInput, AmsynthSoundsFromMidiAlone)
{
    const std::string amsynth = "/usr/lib/vst/amsynth_vst.so";
    // A missing synthesizer skips the test instead of failing it, so the suite can run on machines
    // without the package.
    if (!linuxCoreUsable(amsynth))
        GTEST_SKIP() << amsynth << " is not installed (or not usable on this system)";
    ToolFolder folder;
    ASSERT_EQ(
        folder.run({"generate", "--midi", "notes.mid", "--seconds", "1", "--note-every", "0.5"}).exitCode, 0);
    // As --seconds replaces the input, the one file name on this line is the output.
    const auto result = folder.run({"render", "--seconds", "1", "--sample-rate", "44100", "synth.wav",
                                    "--core", amsynth, "--midi", "notes.mid", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto summary = parsed(result);
    EXPECT_TRUE(summary["input"].is_null());
    EXPECT_EQ(summary["sampleRate"], 44100);
    EXPECT_EQ(summary["frames"], 44100);
    // 0.01 is -40 dBFS: far above rounding noise, yet low enough not to depend on the
    // synthesizer's default sound.
    EXPECT_GT(summary["outputPeak"].get<double>(), 0.01) << "the notes sound";
    const auto out = readTestAudio(folder.path("synth.wav"));
    EXPECT_EQ(out.sampleRate, 44100);
    ASSERT_EQ(out.channels.size(), 2u);
    EXPECT_EQ(out.channels[0].size(), 44100u);
}

// One input channel takes the mono-stereo layout, as a mono file does; the demo core leaves
// silence silent.
TEST(NoInput, ChannelsChooseTheLayout)
{
    ToolFolder folder;
    // No --sample-rate is given: the 12000 frames expected below for 0.25 s also pin the default
    // rate at 48 kHz.
    const auto result = folder.run({"render", "--seconds", "0.25", "--channels", "1", "quiet.wav", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto summary = parsed(result);
    EXPECT_EQ(summary["layout"], "mono-stereo");
    EXPECT_EQ(summary["frames"], 12000);
    EXPECT_EQ(summary["outputPeak"], 0.0);
    EXPECT_EQ(summary["untouched"], false) << "silence says nothing about the core";
}

namespace
{

// One row ties an output name and a --bit-depth value to two results: the subtype stored in the
// file and the format name, which must appear both in the JSON summary and in the warning.
struct DepthCase
{
    const char* output;
    const char* depth; // "" for the default
    int subtype;       // libsndfile's
    const char* name;
};

void PrintTo(const DepthCase& c, std::ostream* out)
{
    *out << c.output << " " << c.depth;
}

class BitDepth : public testing::TestWithParam<DepthCase>
{
};

// Reads the subtype from the file's own header, independently of what the tool claims. The mask
// drops the container bits, so 16-bit WAV and 16-bit FLAC give the same value. A file that cannot
// be opened gives -1, which matches no expected subtype.
int subtypeOf(const std::string& path)
{
    // libsndfile wants the format field zeroed before it opens a file for reading, so the braces
    // are needed.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return -1;
    sf_close(file);
    return info.format & SF_FORMAT_SUBMASK;
}

} // namespace

// Integer depths clip at full scale (the summary warns, naming the format); 32-bit float keeps the
// values above it.
TEST_P(BitDepth, WritesTheDepthAskedFor)
{
    const auto& c = GetParam();
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), stereoSine(4800)));
    std::vector<std::string> arguments{"render", "in.wav", c.output, "--core", hostileCore(), "--json"};
    // An empty depth leaves the option out altogether, which tests the format's default and not an
    // empty value.
    if (*c.depth != '\0')
        arguments.insert(arguments.end(), {"--bit-depth", c.depth});
    // Gain 4 lifts the left sine from 0.5 to 2.0, well above full scale, while the right one, at
    // 0.25, just reaches 1.0. That is why the peak below is taken from channel 0.
    const auto result = folder.run(arguments, hostileEnvironment("gain=4"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(parsed(result)["format"], c.name);
    EXPECT_NE(result.err.find(c.name), std::string::npos) << result.err;
    EXPECT_EQ(subtypeOf(folder.path(c.output)), c.subtype);
    const auto out = readTestAudio(folder.path(c.output));
    ASSERT_EQ(out.channels.size(), 2u);
    float peak = 0.0f;
    for (float sample : out.channels[0])
        peak = std::max(peak, std::fabs(sample));
    if (c.subtype == SF_FORMAT_FLOAT)
        EXPECT_GT(peak, 1.9f) << "four times a sine of 0.5, kept";
    else
        EXPECT_LE(peak, 1.0f) << "clipped";
}

// The two rows without a depth pin the defaults: 32-bit float for WAV and 24-bit for FLAC. Both
// spellings, .aif and .aiff, have to give AIFF.
INSTANTIATE_TEST_SUITE_P(Formats, BitDepth,
                         testing::Values(DepthCase{"out.wav", "", SF_FORMAT_FLOAT, "32-bit float WAV"},
                                         DepthCase{"out.wav", "16", SF_FORMAT_PCM_16, "16-bit WAV"},
                                         DepthCase{"out.aiff", "24", SF_FORMAT_PCM_24, "24-bit AIFF"},
                                         DepthCase{"out.wav", "32", SF_FORMAT_PCM_32, "32-bit WAV"},
                                         DepthCase{"out.flac", "", SF_FORMAT_PCM_24, "24-bit FLAC"},
                                         DepthCase{"out.flac", "16", SF_FORMAT_PCM_16, "16-bit FLAC"},
                                         DepthCase{"out.aif", "32f", SF_FORMAT_FLOAT, "32-bit float AIFF"}));

TEST(BitDepth, ADepthTheFormatCannotHoldIsRefusedBeforeAnythingRuns)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), stereoSine(480)));
    // The first row spells out the tuple type because the list takes its element type from there;
    // the later rows can then be bare braces. Two rows use a known depth that FLAC cannot store,
    // the third a depth that is not known at all.
    for (const auto& [output, depth, message] : {std::tuple<const char*, const char*, const char*>{
                                                     "out.flac", "32f", "FLAC holds 16- or 24-bit integers"},
                                                 {"out.flac", "32", "FLAC holds 16- or 24-bit integers"},
                                                 {"out.wav", "20", "unknown bit depth '20'"}})
    {
        const auto result = folder.run({"render", "in.wav", output, "--bit-depth", depth});
        EXPECT_EQ(result.exitCode, 2) << output << " " << depth; // a command-line value
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        // Checked in each round: the rounds share one folder, so a file left behind by one of them
        // would be caught at once.
        EXPECT_EQ(folder.files(), (std::vector<std::string>{"in.wav"}));
    }
}
