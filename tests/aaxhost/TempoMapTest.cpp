// The transport follows the MIDI file's tempo map and meters: a core that reports the time info
// of every block and where each MIDI event lands sees the tempo, PPQ position and meter change
// where the file changes them, unless --tempo overrides the tempos. The bars and beats of the
// map, which the plug-in never asks the transport for, are checked on the map itself.
#include "aaxhost/render/TempoMap.h"
#include "AudioFiles.h"
#include "TestMaterial.h"
#include "ToolRun.h"
#include "demo_core/Signals.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{

constexpr int kRate = 48000;
constexpr uint32_t kTicksPerQuarter = kMidiTicksPerQuarter;

std::vector<uint8_t> tempo(double bpm)
{
    const auto microseconds = static_cast<uint32_t>(std::lround(60e6 / bpm));
    return {0xFF,
            0x51,
            0x03,
            static_cast<uint8_t>(microseconds >> 16),
            static_cast<uint8_t>(microseconds >> 8),
            static_cast<uint8_t>(microseconds)};
}

std::vector<uint8_t> meter(uint8_t numerator, uint8_t denominatorPower)
{
    return {0xFF, 0x58, 0x04, numerator, denominatorPower, 24, 8};
}

std::vector<uint8_t> noteOn(uint8_t key)
{
    return {0x90, key, 100};
}

struct Block
{
    long frame;
    double tempo;
    double ppq;
    std::string meter;
};

struct Report
{
    std::vector<Block> blocks;
    std::vector<std::pair<long, int>> notes; // frame, key
};

Report readReport(const std::string& path)
{
    Report report;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "block")
        {
            Block block;
            fields >> block.frame >> block.tempo >> block.ppq >> block.meter;
            report.blocks.push_back(block);
        }
        else if (kind == "event")
        {
            long frame = 0;
            int status = 0, key = 0;
            fields >> frame >> status >> key;
            if (status == 0x90)
                report.notes.emplace_back(frame, key);
        }
    }
    return report;
}

// 120 BPM in 4/4 for two quarter notes, then 60 BPM in 3/4: quarter 2 lies at 1 s, quarter 3 at
// 2 s. Notes at quarters 1, 2.5 and 3.
std::vector<uint8_t> tempoChangeFile()
{
    return midiFileBytes({{0, tempo(120)},
                          {0, meter(4, 2)},
                          {480, noteOn(60)},
                          {960, tempo(60)},
                          {960, meter(3, 2)},
                          {1200, noteOn(62)},
                          {1440, noteOn(64)}});
}

struct TransportCase
{
    const char* name;
    std::vector<std::string> extra;
    std::function<double(long)> tempoAt;
    std::function<double(long)> ppqAt;
    double meterSeconds; // where 3/4 starts
};

void PrintTo(const TransportCase& c, std::ostream* out)
{
    *out << c.name;
}

class Transport : public testing::TestWithParam<TransportCase>
{
};

} // namespace

// Each block's time info is the song's at its first frame; the notes land where the file's own
// tempo map puts them, whatever tempo the transport plays.
TEST_P(Transport, FollowsTheMidiFilesTempoMapUnlessTempoIsGiven)
{
    const auto& c = GetParam();
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(2, 2.5)));
    writeFileBytes(folder.path("song.mid"), tempoChangeFile());
    std::vector<std::string> arguments{"render", "in.wav",   "out.wav", "--core", hostileCore(),
                                       "--midi", "song.mid", "--block", "480",    "--json"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    const auto result =
        folder.run(arguments, "env OMBRETTE_HOSTILE_CORE='report=" + folder.path("report.txt") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const auto report = readReport(folder.path("report.txt"));
    ASSERT_EQ(report.blocks.size(), 250u);
    for (const auto& block : report.blocks)
    {
        ASSERT_NEAR(block.tempo, c.tempoAt(block.frame), 1e-9) << "block at frame " << block.frame;
        ASSERT_NEAR(block.ppq, c.ppqAt(block.frame), 1e-6) << "block at frame " << block.frame;
        // The plug-in's time record keeps 4/4 whatever the host's meter.
        ASSERT_EQ(block.meter, "4/4") << "block at frame " << block.frame;
    }
    EXPECT_EQ(report.notes, (std::vector<std::pair<long, int>>{{24000, 60}, {72000, 62}, {96000, 64}}));
    const auto summary = nlohmann::json::parse(result.out);
    EXPECT_EQ(summary["tempo"], c.tempoAt(0));
    const auto& meters = summary["tempoMap"]["meters"];
    ASSERT_EQ(meters.size(), 2u);
    EXPECT_EQ(meters[1]["quarters"], 2.0);
    EXPECT_NEAR(meters[1]["seconds"].get<double>(), c.meterSeconds, 1e-12);
    EXPECT_EQ(meters[1]["numerator"], 3);
    EXPECT_EQ(meters[1]["denominator"], 4);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Transport,
    testing::Values(TransportCase{"TempoMap",
                                  {},
                                  [](long frame) { return frame < kRate ? 120.0 : 60.0; },
                                  [](long frame) {
                                      return frame < kRate ? frame / 24000.0
                                                           : 2.0 + (frame - kRate) / 48000.0;
                                  },
                                  1.0},
                    TransportCase{"TempoOption",
                                  {"--tempo", "90"},
                                  [](long) { return 90.0; },
                                  [](long frame) { return frame * 1.5 / kRate; },
                                  // The meters stand at their quarter notes, now reached later.
                                  2.0 / 1.5}),
    [](const testing::TestParamInfo<TransportCase>& info) { return info.param.name; });

// A file without tempo events keeps the tool's default tempo, and the summary says where the tempo
// came from.
TEST(Transport, FileWithoutTempoEventsKeepsTheDefault)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(1, 0.5)));
    writeFileBytes(folder.path("plain.mid"), midiFileBytes({{480, noteOn(60)}}));
    writeFileBytes(folder.path("song.mid"), tempoChangeFile());
    const auto plain = folder.run({"render", "in.wav", "out.wav", "--midi", "plain.mid", "--json"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const auto summary = nlohmann::json::parse(plain.out);
    EXPECT_EQ(summary["tempo"], 120.0);
    EXPECT_EQ(summary["tempoFromMidi"], false);
    EXPECT_EQ(summary["tempoMap"]["tempos"],
              nlohmann::json::parse(R"([{"quarters": 0, "seconds": 0, "bpm": 120}])"));

    const auto song = folder.run({"render", "in.wav", "out.wav", "--midi", "song.mid", "--overwrite"});
    ASSERT_EQ(song.exitCode, 0) << song.err;
    EXPECT_NE(
        song.out.find("tempo 120.0 BPM at the start, from the MIDI file's tempo map (2 tempos, meters 4/4, "
                      "3/4)"),
        std::string::npos)
        << song.out;
}

// Tempo and meter events no transport can play are refused with the tick they stand at.
TEST(Transport, ImpossibleTempoOrMeterIsRefused)
{
    struct Case
    {
        std::vector<uint8_t> event;
        const char* message;
    };
    const Case cases[] = {
        {{0xFF, 0x51, 0x03, 0, 0, 0}, "the tempo event at tick 240 sets 0 microseconds per quarter note"},
        {meter(0, 2), "the time signature at tick 240 is 0/2^2, no meter"},
        {meter(4, 9), "the time signature at tick 240 is 4/2^9, no meter"},
    };
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(1, 0.1)));
    for (const auto& c : cases)
    {
        writeFileBytes(folder.path("bad.mid"), midiFileBytes({{240, c.event}}));
        const auto result = folder.run({"render", "in.wav", "out.wav", "--midi", "bad.mid"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// The demo core's Sync mode runs one cycle per quarter note: 2 Hz while the file plays at 120 BPM,
// 1 Hz from its change to 60 BPM at quarter note 4 (2 s) on.
TEST(Transport, DemoCoreSyncFollowsTheTempoChange)
{
    ToolFolder folder;
    TestAudio input;
    input.sampleRate = kRate;
    input.channels.push_back(signals::sine(440.0, kRate, 4 * kRate, 0.5f));
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    writeFileBytes(folder.path("song.mid"),
                   midiFileBytes({{0, tempo(120)}, {4 * kTicksPerQuarter, tempo(60)}}));
    const auto result = folder.run({"render", "in.wav", "out.wav", "--midi", "song.mid", "--set", "Sync=On",
                                    "--set", "Division=1/4", "--set", "Depth=1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = readTestAudio(folder.path("out.wav"));
    ASSERT_FALSE(out.channels.empty());
    constexpr int kWindow = 480;
    const auto& left = out.channels[0];
    const auto part = [&](double from, double to)
    {
        const std::vector<float> samples(left.begin() + static_cast<long>(from * kRate),
                                         left.begin() + static_cast<long>(to * kRate));
        return signals::measure(signals::envelope(samples, kWindow), static_cast<double>(kRate) / kWindow)
            .rateHz;
    };
    EXPECT_NEAR(part(0.0, 2.0), 2.0, 0.1);
    EXPECT_NEAR(part(2.0, 4.0), 1.0, 0.05);
}

// Bars and beats: a meter starts a bar where it stands, also in the middle of one.
TEST(TempoMapPosition, BarsAndBeatsFollowTheMeters)
{
    using aaxtool::MeterChange;
    using aaxtool::TempoMap;
    struct Case
    {
        std::vector<MeterChange> meters;
        double quarters;
        int bar;
        int beat;
        double barStart;
        const char* meter;
    };
    const Case cases[] = {
        {{}, 0.0, 1, 1, 0.0, "4/4"},
        {{}, 4.5, 2, 1, 4.0, "4/4"},
        {{}, 7.0, 2, 4, 4.0, "4/4"},
        {{{0.0, 6, 8}}, 3.25, 2, 1, 3.0, "6/8"},
        {{{0.0, 6, 8}}, 4.6, 2, 4, 3.0, "6/8"},
        // 3/4 from quarter 2 cuts the first 4/4 bar short.
        {{{2.0, 3, 4}}, 1.5, 1, 2, 0.0, "4/4"},
        {{{2.0, 3, 4}}, 2.0, 2, 1, 2.0, "3/4"},
        {{{2.0, 3, 4}}, 5.0, 3, 1, 5.0, "3/4"},
        {{{4.0, 7, 8}, {7.5, 2, 2}}, 8.0, 3, 1, 7.5, "2/2"},
    };
    for (const auto& c : cases)
    {
        const TempoMap map({{0.0, 60.0}}, c.meters);
        const auto position = map.at(c.quarters); // 60 BPM: one quarter note a second
        const std::string meter =
            std::to_string(position.numerator) + "/" + std::to_string(position.denominator);
        EXPECT_EQ(meter, c.meter) << "at quarter " << c.quarters;
        EXPECT_EQ(position.bar, c.bar) << "at quarter " << c.quarters;
        EXPECT_EQ(position.beat, c.beat) << "at quarter " << c.quarters;
        EXPECT_DOUBLE_EQ(position.barStartQuarters, c.barStart) << "at quarter " << c.quarters;
    }
}

// Seconds and quarter notes convert both ways across tempo changes, also with several changes at
// one position (the last holds) and with a first change after the start (120 BPM before it).
TEST(TempoMapPosition, SecondsAndQuartersConvertBothWays)
{
    const aaxtool::TempoMap map({{2.0, 60.0}, {4.0, 30.0}, {4.0, 240.0}}, {});
    const std::pair<double, double> points[] = {{0.0, 0.0}, {1.0, 2.0}, {3.0, 4.0}, {3.5, 6.0}};
    for (const auto& [seconds, quarters] : points)
    {
        EXPECT_DOUBLE_EQ(map.quartersAt(seconds), quarters) << seconds << " s";
        EXPECT_DOUBLE_EQ(map.secondsAt(quarters), seconds) << quarters << " quarters";
    }
    EXPECT_EQ(map.at(3.2).bpm, 240.0);
    EXPECT_EQ(map.at(0.5).bpm, 120.0);
}
