// Tempo sync: the rate follows the host's tempo and the division, and while the transport plays
// the phase follows the host's ppq position.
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
constexpr int kEnvelopeWindow = 120;

// Measures the left channel only, and advances the host by the rendered time. The span must hold
// at least two rising crossings or the result is 0.
double measuredRate(DemoCoreHost& host, double seconds)
{
    const auto input = signals::sine(440.0, kFs, static_cast<int>(seconds * kFs), 0.5f);
    std::vector<float> left, right;
    host.render(input, input, left, right);
    return signals::measure(signals::envelope(left, kEnvelopeWindow), kFs / kEnvelopeWindow).rateHz;
}

Settings synced(int division)
{
    Settings settings;
    // No expected synced rate in these tests is 7 Hz, so falling back to the free rate would be
    // noticed.
    settings.rateHz = 7.0; // not used while synced
    settings.sync = true;
    settings.division = division;
    return settings;
}

struct SyncCase
{
    double tempo;
    int division; // 0 = 1/1 .. 5 = 1/32
    bool playing;
    double expectedHz;
};

void PrintTo(const SyncCase& c, std::ostream* out)
{
    *out << c.tempo << " BPM, division " << c.division << (c.playing ? ", playing" : ", stopped");
}

class TempoSyncRate : public testing::TestWithParam<SyncCase>
{
};

TEST_P(TempoSyncRate, RateFollowsTempoAndDivision)
{
    const SyncCase& c = GetParam();
    DemoCoreHost host;
    host.timeInfo.tempo = c.tempo;
    // While stopped only the tempo is marked valid, so the rate has to follow it without a
    // position.
    host.timeInfo.flags = kVstTempoValid | (c.playing ? kVstTransportPlaying | kVstPpqPosValid : 0);
    // Quarter 16 is the start of a cycle for every division used here, the four quarters of 1/1
    // included.
    host.timeInfo.ppqPos = c.playing ? 16.0 : 0.0;
    // The time info is filled in first, so it is already in place when apply() resumes the host.
    synced(c.division).apply(host);
    EXPECT_NEAR(measuredRate(host, 4.0), c.expectedHz, c.expectedHz * 0.01);
}

// Tempo / 60 is quarters per second, divided by the length of a cycle in quarters. 150 BPM at 1/1
// gives 2.5 / 4 = 0.625 Hz, and 90 BPM at 1/8 gives 1.5 / 0.5 = 3 Hz.
INSTANTIATE_TEST_SUITE_P(Divisions, TempoSyncRate,
                         testing::Values(SyncCase{120.0, 2, false, 2.0}, SyncCase{120.0, 2, true, 2.0},
                                         SyncCase{90.0, 3, false, 3.0}, SyncCase{150.0, 0, true, 0.625},
                                         SyncCase{60.0, 4, true, 4.0}));

TEST(TempoSync, WithoutTimeInfoRunsFreeAtTheLastTempo)
{
    DemoCoreHost host;
    host.answersTime = false;
    synced(2).apply(host);
    EXPECT_NEAR(measuredRate(host, 3.0), 2.0, 0.02); // 120 BPM until the host tells otherwise
}

TEST(TempoSync, SyncOffIgnoresTheTempo)
{
    // At 60 BPM the default 1/4 division would give 1 Hz, far from the 3 Hz set, so the measured
    // rate shows which of the two was used.
    DemoCoreHost host;
    host.timeInfo.tempo = 60.0;
    host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying | kVstPpqPosValid;
    Settings settings;
    settings.rateHz = 3.0;
    settings.apply(host);
    EXPECT_NEAR(measuredRate(host, 3.0), 3.0, 0.03);
}

TEST(TempoSync, PhaseFollowsThePpqPositionWhilePlaying)
{
    // 1/4 at 120 BPM: one cycle per quarter note, so the phase is the fraction of the ppq position.
    DemoCoreHost host;
    host.timeInfo.tempo = 120.0;
    host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying | kVstPpqPosValid;
    host.timeInfo.ppqPos = 10.25;
    synced(2).apply(host);

    constexpr int kBlock = 480;
    const std::vector<float> ones(kBlock, 1.0f);
    std::vector<float> left(kBlock), right(kBlock);
    // Only the fraction of the position matters: 10.25 is a quarter of a cycle in, where the level
    // is 0.5.
    auto expectedAt = [](double ppq) { return 0.5 + 0.5 * std::cos(kTwoPi * (ppq - std::floor(ppq))); };

    for (int block = 0; block < 40; ++block)
    {
        const double ppq = host.timeInfo.ppqPos;
        host.process(ones.data(), ones.data(), left.data(), right.data(), kBlock);
        ASSERT_NEAR(left[0], expectedAt(ppq), 1e-4) << "block " << block;
        // The test plays the part of the host's transport: a block of 480 samples is 0.02 quarters
        // at 120 BPM. The 40 blocks run from 10.25 to 11.05, so the phase also passes a cycle's
        // end.
        host.timeInfo.ppqPos += kBlock / kFs * 2.0;
    }

    // The host loops back: after a short glide the phase is that of the new position.
    host.timeInfo.ppqPos = 3.5;
    host.process(ones.data(), ones.data(), left.data(), right.data(), kBlock);
    // 144 samples. The jump from 11.05 to 3.5 takes the level from near its top to its lowest
    // point, and the samples on the way are not checked.
    const int glide = static_cast<int>(0.003 * kFs);
    for (int i = glide; i < kBlock; ++i)
        ASSERT_NEAR(left[i], expectedAt(3.5 + i / kFs * 2.0), 1e-4) << i;
}

// The note must shift the cycle against the host's position for good, not just until the next
// block reads that position again.
TEST(TempoSync, NoteOnWhilePlayingMovesTheCycleStartToTheNote)
{
    DemoCoreHost host;
    host.timeInfo.tempo = 120.0;
    host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying | kVstPpqPosValid;
    host.timeInfo.ppqPos = 4.5; // half a cycle in
    synced(2).apply(host);

    constexpr int kBlock = 4800; // 0.2 quarter notes
    constexpr int kNote = 1200;
    const std::vector<float> ones(kBlock, 1.0f);
    std::vector<float> left(kBlock), right(kBlock);
    // Queued before the block it belongs to, with the offset counted from that block's start.
    host.sendMidi(kNote, 0x90, 60, 100);
    host.process(ones.data(), ones.data(), left.data(), right.data(), kBlock);
    host.timeInfo.ppqPos += kBlock / kFs * 2.0;
    // The next block still counts from the note, not from the bar.
    host.process(ones.data(), ones.data(), left.data(), right.data(), kBlock);
    // Cycles from the note to the end of the second block: (9600 - 1200) / 24000 = 0.35. The
    // buffers are reused, so only the second block is checked.
    const double cycles = (2.0 * kBlock - kNote) / kFs * 2.0;
    // The second block starts 3600 samples after the note, 0.15 of a cycle, where the level is
    // about 0.79. Counted from the host's position of 4.7 it would be about 0.35.
    EXPECT_NEAR(left[0], 0.5 + 0.5 * std::cos(kTwoPi * (kBlock - kNote) / kFs * 2.0), 1e-4);
    // The last sample lies one sample before the block's end, so one sample's share of a cycle is
    // taken off.
    EXPECT_NEAR(left[kBlock - 1], 0.5 + 0.5 * std::cos(kTwoPi * (cycles - 1.0 / kFs * 2.0)), 1e-4);
}

} // namespace
