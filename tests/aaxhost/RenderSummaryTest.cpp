// What a render says about its output: warnings for samples above full scale and for NaN or Inf,
// with what the written file holds there, and the note that the core left the audio untouched
// only where that tells something. The hostile core passes its input through, amplified or
// broken as OMBRETTE_HOSTILE_CORE asks.
#include "AudioFiles.h"
#include "ToolRun.h"
#include "demo_core/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr int kRate = 48000;
constexpr int kFrames = 4800;
// The warning cases repeat this frame as text, in behaviours and in the expected messages, so a
// change here has to be made there too.
constexpr int kBadFrame = 1000;

// Both channels get the same amplitude, so the level checks hold for each of them. An amplitude of
// 0 gives the silent input of the untouched cases.
TestAudio stereoSine(float amplitude)
{
    TestAudio audio;
    audio.channels = {signals::sine(440.0, kRate, kFrames, amplitude),
                      signals::sine(660.0, kRate, kFrames, amplitude)};
    return audio;
}

std::string hostileEnvironment(const std::string& behaviours)
{
    return "env OMBRETTE_HOSTILE_CORE='" + behaviours + "'";
}

// The summary line that starts with `label`, or "".
std::string summaryLine(const std::string& out, const std::string& label)
{
    // The two spaces before the label are part of the match, so a label inside other text is not
    // taken for a summary line. The first match wins.
    for (const auto& line : lines(out))
        if (line.rfind("  " + label, 0) == 0)
            return line;
    return "";
}

// Selects how the written samples are checked. The clipped and the non-finite cases have two
// outcomes each, since a float file can store values that an integer file cannot.
enum class FileHolds
{
    ClippedValues, // nothing beyond full scale
    ValuesAboveFullScale,
    NonFiniteValues, // NaN or Inf from kBadFrame on, as the core gave them
    SilenceForNonFinite,
};

// The extension of output chooses the file format, and with it what the file can hold. Each part
// of warning is searched for on its own, so the wording between the parts is free.
struct WarningCase
{
    const char* name;
    const char* behaviours;
    const char* output;
    std::vector<std::string> warning; // parts of the one warning line
    FileHolds holds;
};

void PrintTo(const WarningCase& c, std::ostream* out)
{
    *out << c.name;
}

class OutputWarning : public testing::TestWithParam<WarningCase>
{
};

TEST_P(OutputWarning, NamesWhatTheFileHoldsAndKeepsTheLevelsNumbers)
{
    const auto& c = GetParam();
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), stereoSine(0.5f)));
    const auto result =
        folder.run({"render", "in.wav", c.output, "--core", hostileCore()}, hostileEnvironment(c.behaviours));
    ASSERT_EQ(result.exitCode, 0) << "a warning, not an error: " << result.err;
    const auto warnings = lines(result.err);
    // Thousands of bad samples still make one line: the warning sums them up instead of repeating
    // itself.
    ASSERT_EQ(warnings.size(), 1u) << result.err;
    EXPECT_EQ(warnings[0].rfind("aaxhost: warning: ", 0), 0u) << warnings[0];
    for (const auto& part : c.warning)
        EXPECT_NE(warnings[0].find(part), std::string::npos) << part << " in " << warnings[0];
    const std::string levels = summaryLine(result.out, "Output:");
    ASSERT_NE(levels, "") << result.out;
    // The level figures have to stay numbers even when the output holds NaN or Inf; one bad sample
    // taken into a peak or a sum would spoil them.
    EXPECT_EQ(levels.find("nan"), std::string::npos) << levels;
    // The leading space matters: it leaves "-inf dBFS", the level of silence, out of the match.
    EXPECT_EQ(levels.find(" inf dBFS"), std::string::npos) << levels;

    const auto out = readTestAudio(folder.path(c.output));
    ASSERT_EQ(out.channels.size(), 2u);
    ASSERT_EQ(out.channels[0].size(), static_cast<std::size_t>(kFrames));
    for (const auto& channel : out.channels)
    {
        float peak = 0.0f;
        for (std::size_t i = 0; i < channel.size(); ++i)
        {
            // The core breaks its output from kBadFrame to the end, not at that one frame.
            const bool bad = i >= static_cast<std::size_t>(kBadFrame);
            switch (c.holds)
            {
            case FileHolds::ClippedValues:
            case FileHolds::ValuesAboveFullScale:
                peak = std::max(peak, std::fabs(channel[i]));
                break;
            case FileHolds::NonFiniteValues:
                // Tests both directions: frames before kBadFrame must be finite, and those from it
                // on must not be, so a file that quietly replaced them would fail.
                ASSERT_EQ(std::isfinite(channel[i]), !bad) << "frame " << i;
                break;
            case FileHolds::SilenceForNonFinite:
                if (bad)
                {
                    ASSERT_EQ(channel[i], 0.0f) << "frame " << i;
                }
                break;
            }
        }
        // The two bounds together mean clipping at full scale: a file scaled down to fit would
        // also stay below 1.0 but could miss the lower bound. That bound leaves room because the
        // largest 24-bit value lies just under 1.0.
        if (c.holds == FileHolds::ClippedValues)
        {
            EXPECT_LE(peak, 1.0f);
            EXPECT_GT(peak, 0.99f);
        }
        if (c.holds == FileHolds::ValuesAboveFullScale)
        {
            EXPECT_GT(peak, 1.99f) << "four times a sine of 0.5";
        }
    }
}

// The expected figures follow from the constants: 0.5 times 4 is 2.0, and 20 log10(2) is 6.02 dB.
// From frame 1000 to 4799 there are 3800 frames, which in two channels make 7600 samples. Frame
// 1000 at 48 kHz is 0.021 s. Channels are counted from 1 in the message, frames from 0.
INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputWarning,
    testing::Values(
        WarningCase{"ClippedFlac",
                    "gain=4",
                    "out.flac",
                    {"the output peaks at +6.02 dBFS", "samples are above 0 dBFS",
                     "the 24-bit FLAC file is clipped there"},
                    FileHolds::ClippedValues},
        WarningCase{"LoudFloatWav",
                    "gain=4",
                    "out.wav",
                    {"the output peaks at +6.02 dBFS", "the 32-bit float WAV file keeps their values"},
                    FileHolds::ValuesAboveFullScale},
        WarningCase{"NanFloatWav",
                    "nan-output=1000",
                    "out.wav",
                    {"7600 samples that are not finite", "the first NaN at channel 1, frame 1000 (0.021 s)",
                     "the 32-bit float WAV file keeps them as they are"},
                    FileHolds::NonFiniteValues},
        WarningCase{"InfFlac",
                    "inf-output=1000",
                    "out.flac",
                    {"7600 samples that are not finite", "the first +Inf at channel 1, frame 1000",
                     "24-bit FLAC cannot store them: the file holds silence (0) there"},
                    FileHolds::SilenceForNonFinite}),
    [](const testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

// untouched says whether the note is expected, so the cases without it check that it stays away.
struct UntouchedCase
{
    const char* name;
    float amplitude; // 0: a silent input
    std::vector<std::string> options;
    bool untouched;
};

void PrintTo(const UntouchedCase& c, std::ostream* out)
{
    *out << c.name;
}

class UntouchedNote : public testing::TestWithParam<UntouchedCase>
{
};

// The core passes its input through. Said of a bypassed render, where the core is not called, or
// of silence, which every core that adds nothing leaves as it is, the note would say nothing.
TEST_P(UntouchedNote, OnlyForACoreThatPassedSoundThroughUnchanged)
{
    const auto& c = GetParam();
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), stereoSine(c.amplitude)));
    std::vector<std::string> arguments{"render", "in.wav", "out.wav", "--core", hostileCore()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = folder.run(arguments, hostileEnvironment(""));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Comparing two booleans covers both directions, a missing note and an unwanted one.
    EXPECT_EQ(result.out.find("untouched") != std::string::npos, c.untouched) << result.out;
    // In these cases options hold nothing but ways to bypass, so a non-empty list stands for a
    // bypassed render. A case with some other option would need a field of its own.
    const bool bypassed = !c.options.empty();
    EXPECT_EQ(summaryLine(result.out, "Layout:").find(", bypassed") != std::string::npos, bypassed)
        << result.out;
}

// The first case is the one that should show the note; each of the others changes one thing, the
// level or the bypass. Bypass is reached in two ways, by the option and by the parameter, and both
// have to be reported alike.
INSTANTIATE_TEST_SUITE_P(
    Renders, UntouchedNote,
    testing::Values(UntouchedCase{"PassedThrough", 0.5f, {}, true},
                    UntouchedCase{"SilentInput", 0.0f, {}, false},
                    UntouchedCase{"BypassOption", 0.5f, {"--bypass"}, false},
                    UntouchedCase{"BypassSet", 0.5f, {"--set", "MasterBypassID=1"}, false}),
    [](const testing::TestParamInfo<UntouchedCase>& info) { return std::string(info.param.name); });

} // namespace
