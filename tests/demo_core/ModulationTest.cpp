// The signal path: modulation rate and depth measured on a 440 Hz sine, stereo phase, the
// shell's mono-in and in-place pointer layouts, and restarts by note-on.
#include "DemoCoreHost.h"
#include "Settings.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace demo_values;

constexpr double kFs = DemoCoreHost::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;
// At 48 kHz one 440 Hz period is about 109 samples, so a window of 120 always holds a crest and
// its peak reads the gain instead of the carrier's phase. It also makes the envelope 48000 / 120 =
// 400 points per second.
constexpr int kEnvelopeWindow = 120; // a little more than one period of the carrier

struct Rendered
{
    std::vector<float> left;
    std::vector<float> right;
};

// The same sine goes to both inputs, so any difference between the output channels comes from the
// modulation. The host keeps its state, so a second call continues the phase.
Rendered renderSine(DemoCoreHost& host, double seconds, float amplitude = 0.5f)
{
    const auto input = signals::sine(440.0, kFs, static_cast<int>(seconds * kFs), amplitude);
    Rendered out;
    host.render(input, input, out.left, out.right);
    return out;
}

// With a constant input of 1 each output sample is the gain itself, which lets a test check the
// level sample by sample instead of through an envelope.
Rendered renderConstant(DemoCoreHost& host, int frames, int blockSize = 512)
{
    const std::vector<float> ones(static_cast<std::size_t>(frames), 1.0f);
    Rendered out;
    host.render(ones, ones, out.left, out.right, blockSize);
    return out;
}

// The level of the sine shape at a phase in cycles (1 at the start of a cycle).
double sineLevel(double phase)
{
    // Phase 0 gives 1, 0.25 gives 0.5 and 0.5 gives 0. Phases above 1 need no wrapping because the
    // cosine repeats.
    return 0.5 + 0.5 * std::cos(kTwoPi * phase);
}

struct RateCase
{
    double hz;
    double depthPercent;
    ShapeStep shape;
    // The text the host must display for hz, compared exactly, including its number of decimals.
    const char* rateText;
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.hz << " Hz, depth " << c.depthPercent << " %, shape " << c.shape;
}

class ModulationRate : public testing::TestWithParam<RateCase>
{
};

// Each case sets rate, depth and shape, then recovers rate and extremes from the rendered audio
// alone, so the check does not depend on how the level is computed inside.
TEST_P(ModulationRate, EnvelopeOfA440HzSineHasTheSetRateAndDepth)
{
    const RateCase& c = GetParam();
    DemoCoreHost host;
    Settings settings;
    settings.rateHz = c.hz;
    settings.depthPercent = c.depthPercent;
    settings.shape = c.shape;
    settings.apply(host);
    // Stops the case at once if the rate did not arrive as set, since the measurements below would
    // then be compared with the wrong number.
    ASSERT_EQ(host.display(rate), c.rateText);

    const float amplitude = 0.5f;
    // Four seconds are needed by the slowest case: at 0.5 Hz the level starts at its top and rises
    // through its midpoint near 1.5 s and 3.5 s, just the two crossings that measure() needs for a
    // rate.
    const Rendered out = renderSine(host, 4.0, amplitude);
    for (const auto* channel : {&out.left, &out.right})
    {
        const auto measured =
            signals::measure(signals::envelope(*channel, kEnvelopeWindow), kFs / kEnvelopeWindow);
        EXPECT_NEAR(measured.rateHz, c.hz, c.hz * 0.01);
        // The modulation only lowers the level, so the peak stays at the input amplitude whatever
        // the depth.
        EXPECT_NEAR(measured.maximum, amplitude, 0.02 * amplitude);
        // The depth sets how far the level falls: at 80 % an amplitude of 0.5 dips to 0.5 * (1 -
        // 0.8) = 0.1, with a tolerance of 0.01.
        EXPECT_NEAR(measured.minimum, amplitude * (1.0 - c.depthPercent / 100.0), 0.02 * amplitude);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ModulationRate,
                         testing::Values(RateCase{4.0, 50.0, sine, "4.00"},
                                         RateCase{1.5, 100.0, triangle, "1.50"},
                                         RateCase{3.0, 80.0, square, "3.00"},
                                         RateCase{2.0, 60.0, ramp, "2.00"},
                                         RateCase{0.5, 30.0, sine, "0.500"}));

TEST(Modulation, MixAndOutputScaleTheModulatedSignal)
{
    DemoCoreHost host;
    Settings settings;
    settings.rateHz = 4.0;
    settings.mixPercent = 50.0; // half dry: the deepest dip is half the level
    settings.outputDb = -6.0;
    settings.apply(host);
    const float amplitude = 0.5f;
    const Rendered out = renderSine(host, 2.0, amplitude);
    const auto measured =
        signals::measure(signals::envelope(out.left, kEnvelopeWindow), kFs / kEnvelopeWindow);
    // -6 dB is a factor of about 0.501, so the envelope should run between about 0.251 and 0.125.
    const double gain = std::pow(10.0, -6.0 / 20.0);
    EXPECT_NEAR(measured.maximum, amplitude * gain, 0.01 * amplitude);
    // At the lowest point the modulated half contributes nothing and the dry half remains, hence
    // the factor 0.5 at the default full depth.
    EXPECT_NEAR(measured.minimum, amplitude * gain * 0.5, 0.02 * amplitude);
}

// Renders the gain itself at three phase settings and checks a relation between the channels that
// holds at each sample, so no absolute level formula is needed.
TEST(Modulation, StereoPhaseOffsetsTheRightChannel)
{
    constexpr double kRate = 5.0;
    // A quarter of a 5 Hz cycle is 48000 / 5 / 4 = 2400 samples, a whole number, so the shifted
    // comparison needs no interpolation.
    const int quarterCycle = static_cast<int>(kFs / kRate / 4.0);
    for (double degreesSetting : {0.0, 90.0, 180.0})
    {
        SCOPED_TRACE(degreesSetting);
        DemoCoreHost host;
        Settings settings;
        settings.rateHz = kRate;
        settings.stereoDegrees = degreesSetting;
        settings.apply(host);
        const Rendered out = renderConstant(host, 24000);
        // The loop ends a quarter cycle before the last sample so that the shifted read in the 90
        // degree case stays inside the buffer.
        for (std::size_t i = 0; i + static_cast<std::size_t>(quarterCycle) < out.left.size(); ++i)
        {
            // Without an offset both channels must be bit-identical, so this comparison has no
            // tolerance.
            if (degreesSetting == 0.0)
                ASSERT_EQ(out.left[i], out.right[i]) << i;
            else if (degreesSetting == 90.0) // the right channel is a quarter cycle ahead
                ASSERT_NEAR(out.right[i], out.left[i + static_cast<std::size_t>(quarterCycle)], 1e-4) << i;
            else // auto-pan: one channel's gain rises as the other's falls
                ASSERT_NEAR(out.left[i] + out.right[i], 1.0f, 1e-5) << i;
        }
        if (degreesSetting == 180.0)
        {
            // A constant sum alone would also hold with the channels swapped; the first sample
            // settles that left starts at the top and right at the bottom.
            EXPECT_NEAR(out.left[0], 1.0f, 1e-6);
            EXPECT_NEAR(out.right[0], 0.0f, 1e-6);
        }
    }
}

// A phase of 90 degrees gives the channels different gains, so a result that used one gain for
// both, or swapped them, would not match.
TEST(Modulation, MonoInputLayoutMatchesTwoEqualInputs)
{
    Settings settings;
    settings.rateHz = 3.0;
    settings.stereoDegrees = 90.0;
    const int frames = 9000;
    const auto input = signals::sine(440.0, kFs, frames, 0.5f);

    DemoCoreHost stereo;
    settings.apply(stereo);
    Rendered expected;
    stereo.render(input, input, expected.left, expected.right, 500);

    // The shell's mono-in, stereo-out layout: channel 1 cleared, every input is channel 0, and
    // channel 0 is also the left output.
    DemoCoreHost mono;
    settings.apply(mono);
    // A copy, because processing overwrites this buffer while it is also the input.
    std::vector<float> channel0 = input;
    std::vector<float> channel1(static_cast<std::size_t>(frames), 0.0f);
    // The left output lies on top of both inputs, so an input sample must be read for both
    // channels before the left result is written. Otherwise the right channel would be built from
    // an already modulated sample. The blocks of 500 match the reference render and divide 9000
    // evenly.
    for (int start = 0; start < frames; start += 500)
        mono.process(&channel0[start], &channel0[start], &channel0[start], &channel1[start], 500);
    EXPECT_EQ(channel0, expected.left);
    EXPECT_EQ(channel1, expected.right);
}

// Each channel has its own frequency and level, and every continuous setting but the rate is away
// from its neutral value, so mixing up channels or reading an overwritten input changes the
// result.
TEST(Modulation, InPlaceProcessingEqualsOutOfPlace)
{
    Settings settings;
    settings.rateHz = 7.0;
    settings.depthPercent = 70.0;
    settings.stereoDegrees = 60.0;
    settings.mixPercent = 80.0;
    settings.outputDb = 3.0;
    const int frames = 12000;
    const auto left = signals::sine(440.0, kFs, frames, 0.5f);
    const auto right = signals::sine(660.0, kFs, frames, 0.3f, 1.0);

    DemoCoreHost outOfPlace;
    settings.apply(outOfPlace);
    Rendered expected;
    outOfPlace.render(left, right, expected.left, expected.right, 480);

    DemoCoreHost inPlace;
    settings.apply(inPlace);
    std::vector<float> bufferLeft = left;
    std::vector<float> bufferRight = right;
    // 12000 frames are 25 whole blocks of 480, the same split as the reference, so the results can
    // be compared bit for bit.
    for (int start = 0; start < frames; start += 480)
        inPlace.process(&bufferLeft[start], &bufferRight[start], &bufferLeft[start], &bufferRight[start],
                        480);
    EXPECT_EQ(bufferLeft, expected.left);
    EXPECT_EQ(bufferRight, expected.right);
}

struct NoteCase
{
    const char* what;
    std::uint8_t status;
    std::uint8_t velocity;
    // False means that the message must leave the output exactly as it would be without it.
    bool restarts;
};

void PrintTo(const NoteCase& c, std::ostream* out)
{
    *out << c.what;
}

class NoteRestart : public testing::TestWithParam<NoteCase>
{
};

// Runs the same input with and without the message and compares: equal up to the note, then either
// equal to the end or following a cycle that starts at the note.
TEST_P(NoteRestart, NoteOnRestartsThePhaseAtItsSample)
{
    const NoteCase& c = GetParam();
    constexpr double kRate = 3.0;
    // The note falls where the free-running phase is at half a cycle (the level's low point).
    constexpr int kFirstBlock = 6000;
    constexpr int kNoteOffset = 2000;
    // At 3 Hz a cycle is 16000 samples, so sample 8000 is half a cycle in. A restart there has to
    // climb from 0 to 1, the largest change possible.
    constexpr int kNoteSample = kFirstBlock + kNoteOffset;
    constexpr int kSecondBlock = 8192;
    Settings settings;
    settings.rateHz = kRate;

    // Each run builds a fresh host, so both start from the same state and the message is the only
    // difference.
    auto run = [&](bool withNote)
    {
        DemoCoreHost host;
        settings.apply(host);
        std::vector<float> ones(kFirstBlock + kSecondBlock, 1.0f);
        std::vector<float> left(ones.size()), right(ones.size());
        host.process(ones.data(), ones.data(), left.data(), right.data(), kFirstBlock);
        // Sent after the first block, so the offset counts from the start of the second block:
        // 6000 + 2000 = 8000.
        if (withNote)
            host.sendMidi(kNoteOffset, c.status, 60, c.velocity);
        host.process(&ones[kFirstBlock], &ones[kFirstBlock], &left[kFirstBlock], &right[kFirstBlock],
                     kSecondBlock);
        return left;
    };
    const std::vector<float> free = run(false);
    const std::vector<float> noted = run(true);

    // An exact comparison: a restart applied at the start of the block instead of at the message's
    // offset would already show from sample 6000.
    for (int i = 0; i < kNoteSample; ++i)
        ASSERT_EQ(noted[i], free[i]) << "before the note, at " << i;
    if (!c.restarts)
    {
        EXPECT_EQ(noted, free);
        return;
    }
    EXPECT_GT(noted[kNoteSample], free[kNoteSample]) << "the level turns at the note's own sample";
    // After a short glide the level follows a cycle that began at the note.
    const int glide = static_cast<int>(0.003 * kFs);
    for (int i = kNoteSample + glide; i < static_cast<int>(noted.size()); ++i)
        ASSERT_NEAR(noted[i], sineLevel(kRate * (i - kNoteSample) / kFs), 1e-4) << i;
}

// A status byte carries the channel in its low four bits, so 0x9F is a note-on too. By MIDI
// convention a note-on with velocity 0 is a note-off and must not restart.
INSTANTIATE_TEST_SUITE_P(Messages, NoteRestart,
                         testing::Values(NoteCase{"note on", 0x90, 100, true},
                                         NoteCase{"note on, channel 16", 0x9F, 1, true},
                                         NoteCase{"note on with velocity 0", 0x90, 0, false},
                                         NoteCase{"note off", 0x80, 64, false},
                                         NoteCase{"control change", 0xB0, 127, false}),
                         [](const testing::TestParamInfo<NoteCase>& info)
                         {
                             // Test names may hold only letters, digits and underscores, so "note
                             // on, channel 16" becomes "note_on__channel_16".
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
