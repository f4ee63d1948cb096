// What the tool renders through the demo core: modulation rate and depth measured on the output,
// the layouts, bypass, MIDI restarts, tempo sync and the same output for every block size.
#include "AudioFiles.h"
#include "ToolRun.h"
#include "demo_core/Signals.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{

constexpr int kRate = 48000;
// The envelope has one value per window, so 100 values per second, enough to follow the modulation
// rates used here.
constexpr int kEnvelopeWindow = 480; // 10 ms
constexpr float kAmplitude = 0.5f;

// The demo's rate control: 0.05 Hz to 20 Hz, logarithmic.
std::string rateValue(double hz)
{
    char text[32];
    // Gives the position on the control from 0 at 0.05 Hz to 1 at 20 Hz: 2 Hz is ln(40) / ln(400),
    // about 0.616. Nine significant digits are enough to carry a float without loss. A rate
    // outside the range would give a value below 0 or above 1.
    std::snprintf(text, sizeof(text), "%.9g", std::log(hz / 0.05) / std::log(20.0 / 0.05));
    return text;
}

// Prints without trailing zeros, so 120.0 becomes "120" and 0.5 stays "0.5", with the same
// precision as rateValue.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

// Each channel has its own multiple of the frequency, so mixed or swapped channels are noticed.
// The frame count is cut to a whole number: 0.5 s gives 24000.
TestAudio sineInput(int channels, double seconds, double frequency = 440.0)
{
    TestAudio audio;
    audio.sampleRate = kRate;
    const int frames = static_cast<int>(seconds * kRate);
    for (int c = 0; c < channels; ++c)
        audio.channels.push_back(signals::sine(frequency * (c + 1), kRate, frames, kAmplitude));
    return audio;
}

signals::Modulation measured(const std::vector<float>& channel)
{
    // The second argument is the envelope's own rate, 48000 / 480 = 100 values per second; with
    // the audio rate instead, the measured Hz would be 480 times too high.
    return signals::measure(signals::envelope(channel, kEnvelopeWindow),
                            static_cast<double>(kRate) / kEnvelopeWindow);
}

// A format-0 MIDI file at 120 BPM, 480 ticks per quarter note, one note-on at `tick`.
void writeNoteFile(const std::string& path, uint32_t tick)
{
    std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    std::vector<uint8_t> delta;
    // Writes the tick as a MIDI variable-length number: seven bits per byte, taken from the low
    // end and put in front of those already there. The byte made first ends up last and has no
    // high bit; the others have it set. Tick 533 leaves 21, then 4, and gives 0x84 0x15. The exit
    // test comes after the insert, so tick 0 still gives one byte.
    for (uint32_t rest = tick;; rest >>= 7)
    {
        delta.insert(delta.begin(), static_cast<uint8_t>((rest & 0x7F) | (delta.empty() ? 0 : 0x80)));
        if (rest < 0x80)
            break;
    }
    track.insert(track.end(), delta.begin(), delta.end());
    // The note-off follows 0x60 = 96 ticks after the note-on. At 50 frames per tick that is 4800
    // frames, which decides whether it still falls inside a test's audio.
    track.insert(track.end(), {0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    // Built after the track is complete, because the header carries the track's length. The length
    // is put into a single byte, so the track must stay below 256 bytes.
    std::vector<uint8_t> file = {
        'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
        1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // tool opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct ModulationCase
{
    double hz;
    double depth;
    const char* layout;
    int inputChannels;
    int outputChannels;
};

// These cases have no name generator, so this text is what tells them apart in a failure report.
void PrintTo(const ModulationCase& c, std::ostream* out)
{
    *out << c.hz << " Hz, depth " << c.depth << ", " << c.layout;
}

class SineModulation : public testing::TestWithParam<ModulationCase>
{
};

} // namespace

TEST_P(SineModulation, OutputEnvelopeHasTheSetRateAndDepth)
{
    const auto& c = GetParam();
    ToolFolder folder;
    // Four seconds give the slowest case, 1.5 Hz, six full cycles to measure.
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineInput(c.inputChannels, 4.0)));
    const auto result = folder.run({"render", "in.wav", "out.wav", "--layout", c.layout, "--set",
                                    "Rate=" + rateValue(c.hz), "--set", "Depth=" + number(c.depth)});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const auto out = readTestAudio(folder.path("out.wav"));
    EXPECT_EQ(out.sampleRate, kRate);
    ASSERT_EQ(out.channels.size(), static_cast<std::size_t>(c.outputChannels));
    for (const auto& channel : out.channels)
    {
        const auto modulation = measured(channel);
        EXPECT_NEAR(modulation.rateHz, c.hz, c.hz * 0.01);
        // The modulation lowers the level and never raises it: the top stays at the input's
        // amplitude and the bottom is that times 1 - depth. A depth of 0.8 takes 0.5 down to 0.1.
        // Both limits allow an error of 0.01.
        EXPECT_NEAR(modulation.maximum, kAmplitude, 0.02 * kAmplitude);
        EXPECT_NEAR(modulation.minimum, kAmplitude * (1.0 - c.depth), 0.02 * kAmplitude);
    }
    // Exact equality is right here, as both outputs come from one input and no stereo phase is
    // set.
    if (c.inputChannels == 1 && c.outputChannels == 2)
    {
        EXPECT_EQ(out.channels[0], out.channels[1]) << "a mono input feeds both sides alike";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SineModulation,
                         testing::Values(ModulationCase{4.0, 0.5, "stereo", 2, 2},
                                         ModulationCase{1.5, 1.0, "mono-stereo", 1, 2},
                                         ModulationCase{3.0, 0.8, "mono", 1, 1}));

TEST(Render, StereoPhaseMovesTheRightChannelAgainstTheLeft)
{
    ToolFolder folder;
    // With a mono input both outputs carry the same sine, so a difference between the sides can
    // come only from the modulation.
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineInput(1, 3.0)));
    const auto result = folder.run({"render", "in.wav", "out.wav", "--set", "Depth=1", "--set",
                                    "Rate=" + rateValue(2.0), "--set", "Stereo phase=1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = readTestAudio(folder.path("out.wav"));
    ASSERT_EQ(out.channels.size(), 2u);
    const auto left = signals::envelope(out.channels[0], kEnvelopeWindow);
    const auto right = signals::envelope(out.channels[1], kEnvelopeWindow);
    double product = 0.0, leftSquares = 0.0, rightSquares = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        // At full depth the envelope swings between 0 and 0.5. Taking away the middle, 0.25,
        // centres it on zero; otherwise the shared offset would pull the correlation towards +1.
        const double l = left[i] - kAmplitude / 2, r = right[i] - kAmplitude / 2;
        product += l * r;
        leftSquares += l * l;
        rightSquares += r * r;
    }
    // Dividing by both energies makes this a correlation from -1 to 1 that does not depend on
    // level. Sides moving together would give about +1.
    EXPECT_LT(product / std::sqrt(leftSquares * rightSquares), -0.9)
        << "180 degrees: one side up, the other down";
}

struct BypassCase
{
    const char* layout;
    int inputChannels;
    int outputChannels;
};

class Bypass : public testing::TestWithParam<BypassCase>
{
};

TEST_P(Bypass, PassesTheInputBitExactly)
{
    const auto& c = GetParam();
    ToolFolder folder;
    const auto input = sineInput(c.inputChannels, 1.0);
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    // Depth=1 is set so that a core that ran in spite of the bypass would change the samples
    // visibly.
    const auto result = folder.run({"render", "in.wav", "out.wav", "--layout", c.layout, "--bypass", "--set",
                                    "Depth=1", "--block", "300"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = readTestAudio(folder.path("out.wav"));
    ASSERT_EQ(out.channels.size(), static_cast<std::size_t>(c.outputChannels));
    for (int ch = 0; ch < c.inputChannels; ++ch)
        EXPECT_EQ(out.channels[static_cast<std::size_t>(ch)], input.channels[static_cast<std::size_t>(ch)]);
    // An output without an input keeps the host's cleared buffer: the core is not called.
    for (int ch = c.inputChannels; ch < c.outputChannels; ++ch)
        EXPECT_EQ(signals::largestStep(out.channels[static_cast<std::size_t>(ch)]), 0.0f);
}

// Mono-stereo is the one case with an output that has no input behind it, and so the one where the
// second loop of the test runs.
INSTANTIATE_TEST_SUITE_P(Layouts, Bypass,
                         testing::Values(BypassCase{"stereo", 2, 2}, BypassCase{"mono", 1, 1},
                                         BypassCase{"mono-stereo", 1, 2}));

class NoteRestart : public testing::TestWithParam<uint32_t>
{
};

TEST_P(NoteRestart, NoteOnRestartsThePhaseAtItsSample)
{
    const uint32_t tick = GetParam();
    // A quarter note lasts 0.5 s, or 24000 frames, and 24000 / 480 is 50 frames per tick. Tick 533
    // is therefore frame 26650 and tick 1024 is frame 51200.
    const long expected = static_cast<long>(tick) * 50; // 480 ticks per quarter at 120 BPM and 48 kHz
    ToolFolder folder;
    TestAudio input;
    // A constant input makes the output follow the modulation alone; a sine would rise by itself
    // and hide the restart. Three seconds are shorter than the 4 s period of the 0.25 Hz ramp, so
    // the ramp does not wrap before the end either.
    input.channels.assign(1, std::vector<float>(3 * kRate, 0.5f));
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    writeNoteFile(folder.path("note.mid"), tick);
    // A slow falling ramp at full depth: the output falls until the restart lifts it again.
    const auto result =
        folder.run({"render", "in.wav", "out.wav", "--layout", "mono", "--midi", "note.mid", "--set",
                    "Shape=Ramp", "--set", "Depth=1", "--set", "Rate=" + rateValue(0.25)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Both the note-on and the note-off 96 ticks later lie within the three seconds, at frames
    // 26650 and 31450 for tick 533.
    EXPECT_NE(result.out.find("2 MIDI events"), std::string::npos) << result.out;
    const auto out = readTestAudio(folder.path("out.wav"));
    ASSERT_EQ(out.channels.size(), 1u);
    // Stays -1 when the output never rises, which fails the comparison below. The loop ends at the
    // first rise, so later ones do not matter.
    long firstRise = -1;
    for (std::size_t i = 1; i < out.channels[0].size() && firstRise < 0; ++i)
        if (out.channels[0][i] > out.channels[0][i - 1])
            firstRise = static_cast<long>(i);
    EXPECT_EQ(firstRise, expected);
}

// Inside a block of 512 samples, and on a block's first sample.
INSTANTIATE_TEST_SUITE_P(Ticks, NoteRestart, testing::Values(533u, 1024u));

struct SyncCase
{
    double tempo;
    const char* division;
    double hz;
};

class TempoSync : public testing::TestWithParam<SyncCase>
{
};

TEST_P(TempoSync, RateFollowsTheTransportTempo)
{
    const auto& c = GetParam();
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineInput(2, 4.0)));
    // Rate is set to 7 Hz, which neither case expects: if the sync were ignored, the measurement
    // would show 7 Hz instead of the division's rate.
    const auto result = folder.run({"render", "in.wav", "out.wav", "--tempo", number(c.tempo), "--set",
                                    "Sync=On", "--set", std::string("Division=") + c.division, "--set",
                                    "Depth=1", "--set", "Rate=" + rateValue(7.0)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = readTestAudio(folder.path("out.wav"));
    ASSERT_EQ(out.channels.size(), 2u);
    EXPECT_NEAR(measured(out.channels[0]).rateHz, c.hz, c.hz * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Divisions, TempoSync,
                         testing::Values(SyncCase{120.0, "1/4", 2.0}, SyncCase{90.0, "1/8", 3.0}));

struct FormatCase
{
    const char* input;
    const char* output;
    int sampleRate;
};

class Formats : public testing::TestWithParam<FormatCase>
{
};

TEST_P(Formats, KeepTheFileSampleRateAndSamples)
{
    const auto& c = GetParam();
    ToolFolder folder;
    TestAudio input = sineInput(2, 0.5);
    // The samples were computed for 48 kHz and are only labelled with another rate here. The pitch
    // shifts, which does no harm, as the test compares samples and not frequencies.
    input.sampleRate = c.sampleRate;
    ASSERT_TRUE(writeTestAudio(folder.path(c.input), input));
    const auto stored = readTestAudio(folder.path(c.input)); // what 16-bit storage kept
    const auto result = folder.run({"render", c.input, c.output, "--bypass"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = readTestAudio(folder.path(c.output));
    EXPECT_EQ(out.sampleRate, c.sampleRate);
    // Compared with what was read back from the input file and not with the generated sine, since
    // storing the input may already have rounded it.
    EXPECT_EQ(out.channels, stored.channels);
}

// Each row has a rate other than 48 kHz, so a render that fell back to that rate would be seen.
INSTANTIATE_TEST_SUITE_P(Files, Formats,
                         testing::Values(FormatCase{"in.aiff", "out.flac", 44100},
                                         FormatCase{"in.flac", "out.aif", 96000},
                                         FormatCase{"in.wav", "out.wav", 22050}));

struct BlockSizeCase
{
    const char* name;
    std::vector<std::string> settings;
    float tolerance; // 0: bit for bit
};

void PrintTo(const BlockSizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class BlockSizes : public testing::TestWithParam<BlockSizeCase>
{
};

// A host plays in fixed blocks: the last one is filled up with silence and the output cut back, so
// the plug-in never prepares its core again and the output does not depend on the block size. The
// note-on restarts the modulation at its own sample whatever the block; its note-off falls after
// the end of the audio and is neither sent nor counted.
TEST_P(BlockSizes, TheOutputIsTheSameForEveryBlockSize)
{
    const auto& c = GetParam();
    constexpr int kFrames = 10007; // a multiple of none of the block sizes
    ToolFolder folder;
    TestAudio input;
    input.channels = {signals::sine(440.0, kRate, kFrames, kAmplitude),
                      signals::sine(660.0, kRate, kFrames, kAmplitude)};
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    // At 50 frames per tick, tick 150 is frame 7500, inside the audio, and the note-off at tick
    // 246 is frame 12300, past its 10007 frames.
    writeNoteFile(folder.path("note.mid"), 150); // note-on at frame 7500, note-off at 12300

    std::string reference;
    TestAudio referenceAudio;
    // Block size 1 has to stay first: its round fills reference and referenceAudio, which the
    // later rounds compare with.
    for (int block : {1, 64, 512, 4096, 65536})
    {
        const std::string output = "out-" + std::to_string(block) + ".wav";
        std::vector<std::string> arguments{"render", "in.wav",   output,  "--block", std::to_string(block),
                                           "--midi", "note.mid", "--json"};
        for (const auto& setting : c.settings)
            arguments.insert(arguments.end(), {"--set", setting});
        const auto result = folder.run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto summary = nlohmann::json::parse(result.out, nullptr, false);
        ASSERT_FALSE(summary.is_discarded()) << result.out;
        // Rounds up, so the last block may be partly filled. Blocks of 4096 give 3 blocks, or
        // 12288 frames, of which 2281 are padding; blocks of 1 need no padding at all.
        const long blocks = (kFrames + block - 1) / block;
        // value() with -1 as the default lets a missing key fail the comparison with a readable
        // number.
        EXPECT_EQ(summary.value("blocks", -1L), blocks) << block;
        EXPECT_EQ(summary.value("paddedFrames", -1L), blocks * block - kFrames) << block;
        EXPECT_EQ(summary.value("midiEvents", -1), 1) << block;
        // With blocks of 65536 the note-off at frame 12300 lies inside the one padded block, yet
        // it still has to count as past the end: the limit is the length of the audio, not that of
        // the blocks.
        EXPECT_EQ(summary.value("midiEventsPastEnd", -1), 1) << block;

        if (block == 1)
        {
            reference = contents(folder.path(output));
            referenceAudio = readTestAudio(folder.path(output));
            ASSERT_EQ(referenceAudio.channels.size(), 2u);
            ASSERT_EQ(referenceAudio.channels[0].size(), static_cast<std::size_t>(kFrames));
            continue;
        }
        // Compares whole files, headers included, so the bit-for-bit case also requires that
        // nothing in the file depends on the block size.
        if (c.tolerance == 0.0f)
        {
            EXPECT_TRUE(contents(folder.path(output)) == reference)
                << "blocks of " << block << " and of 1 differ";
            continue;
        }
        const auto out = readTestAudio(folder.path(output));
        ASSERT_EQ(out.channels.size(), 2u);
        ASSERT_EQ(out.channels[0].size(), static_cast<std::size_t>(kFrames));
        float largest = 0.0f;
        for (std::size_t ch = 0; ch < 2; ++ch)
            for (std::size_t i = 0; i < out.channels[ch].size(); ++i)
                largest = std::max(largest, std::fabs(out.channels[ch][i] - referenceAudio.channels[ch][i]));
        // The largest difference over both channels has to stay within 1e-5 for the synced case,
        // 100 dB below full scale.
        EXPECT_LE(largest, c.tolerance) << "blocks of " << block << " and of 1";
    }
}

// Free-running, the demo core is block-size independent. Synced, it takes its phase from the
// transport at each block's start, which only rounding tells apart.
INSTANTIATE_TEST_SUITE_P(
    Modulation, BlockSizes,
    testing::Values(BlockSizeCase{"FreeRunning", {"Depth=1", "Rate=" + rateValue(5.0)}, 0.0f},
                    BlockSizeCase{"Synced", {"Depth=1", "Sync=On", "Division=1/16"}, 1e-5f}),
    [](const testing::TestParamInfo<BlockSizeCase>& info) { return std::string(info.param.name); });
