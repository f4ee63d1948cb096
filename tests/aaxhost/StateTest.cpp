// Saved states: restoring one into a new instance, decoding it, other cores, and values that a
// core never lets through.
#include "AudioFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{

// Runs the command-line tool in a scratch folder and judges it by its exit code, its output and
// the files it leaves. The fixture renders once with four changed settings, and its tests then
// reload, decode or damage the state which that render saved. DamagedState adds one kind of damage
// per case to the same setup. The OtherCore tests skip the fixture: each makes its own folder and
// picks a core with --core. Within the setup the order matters, because the render reads the audio
// and MIDI files written just before it.
class SavedState : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on a
        // missing input or state.
        ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(2, 2.0)));
        ASSERT_EQ(folder.run({"generate", "--midi", "notes.mid", "--seconds", "2", "--note-every", "1.25"})
                      .exitCode,
                  0);
        // Later tests rely on these values: Rate comes back as 0.3 in the first controls record,
        // and Shape as "Triangle" in the blob's current values.
        const auto saved = folder.run({"render", "in.wav", "saved.wav", "--midi", "notes.mid", "--set",
                                       "Rate=0.3", "--set", "Depth=0.9", "--set", "Shape=Triangle", "--set",
                                       "Stereo phase=0.5", "--save-state", "s.state"});
        ASSERT_EQ(saved.exitCode, 0) << saved.err;
    }

    // GoogleTest builds a new fixture object for each test, so tests don't share a folder object
    // and names such as bad.state can repeat.
    ToolFolder folder;
};

} // namespace

TEST_F(SavedState, RestoredIntoANewInstanceRendersBitIdentically)
{
    // No --set here: the settings can come only from the state file, while audio and MIDI are the
    // same as in SetUp.
    const auto restored =
        folder.run({"render", "in.wav", "restored.wav", "--midi", "notes.mid", "--load-state", "s.state"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    // The control run, without state or settings. If it sounded like the saved one, the equality
    // below would prove nothing about restoring.
    const auto plain = folder.run({"render", "in.wav", "plain.wav", "--midi", "notes.mid"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;

    const auto saved = readTestAudio(folder.path("saved.wav"));
    // Rules out two empty results comparing equal below.
    ASSERT_EQ(saved.channels.size(), 2u);
    EXPECT_EQ(readTestAudio(folder.path("restored.wav")).channels, saved.channels);
    EXPECT_NE(readTestAudio(folder.path("plain.wav")).channels, saved.channels)
        << "the state changed the sound";
    EXPECT_EQ(fileBytes(folder.path("restored.wav")), fileBytes(folder.path("saved.wav")))
        << "equal files, byte for byte";
}

TEST_F(SavedState, ShowListsBothChunksWithTheirRecords)
{
    const auto shown = folder.run({"state", "show", "s.state", "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const auto state = nlohmann::json::parse(shown.out);
    // Must stop the test on failure: the indexing below goes through a const json, where an index
    // out of range is undefined behaviour.
    ASSERT_EQ(state["chunks"].size(), 2u);

    const auto& controls = state["chunks"][0];
    EXPECT_EQ(controls["id"], "'elck'");
    EXPECT_EQ(controls["name"], "Complete Controls State");
    ASSERT_EQ(controls["records"].size(), 8u) << "one per core parameter, none for the bypass";
    EXPECT_EQ(controls["records"][0]["id"], "0");
    EXPECT_EQ(controls["records"][0]["type"], "double");
    // Compared as float, within 4 units in the last place, so a 0.3 that went through single
    // precision on its way into the double still matches.
    EXPECT_FLOAT_EQ(controls["records"][0]["value"].get<float>(), 0.3f);
    EXPECT_EQ(controls["records"][4]["type"], "int32") << "Sync is a two-state parameter";

    const auto& blob = state["chunks"][1]["stateBlob"];
    EXPECT_EQ(state["chunks"][1]["id"], "'All '");
    EXPECT_EQ(blob["form"], "chunk");
    EXPECT_EQ(blob["marker"], 0x3000);
    EXPECT_EQ(blob["programCount"], 8);
    EXPECT_EQ(blob["currentProgram"], 0);
    EXPECT_EQ(blob["programs"][2]["name"], "Slow Auto-Pan");
    EXPECT_EQ(blob["currentValues"][2]["text"], "Triangle");

    const auto text = folder.run({"state", "show", "s.state"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("State blob: chunk form"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("0* Gentle Tremolo"), std::string::npos) << text.out;
}

// One way to spoil the state file, with the text the refusal must contain.
struct Damage
{
    const char* name;
    long offset; // from the start (from the end when negative); bytes from there on are replaced or cut
    // Empty for a cut, which removes bytes instead of replacing them.
    std::vector<uint8_t> bytes;
    bool cut;
    // Searched for as a part of the error line, so the rest of the wording is free to change.
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Damage's namespace.
// Failures then show the case's name instead of a dump of the struct.
void PrintTo(const Damage& d, std::ostream* out)
{
    *out << d.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from SavedState.
class DamagedState : public SavedState, public testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedState, IsRefusedWithOneMessageAndNoOutput)
{
    const auto& d = GetParam();
    auto bytes = fileBytes(folder.path("s.state"));
    // A negative offset counts back from the end: in a file of 500 bytes, -7 gives 493, the second
    // byte of the 8-byte trailer that starts at 492.
    const long offset = d.offset >= 0 ? d.offset : static_cast<long>(bytes.size()) + d.offset;
    // Keeps the copy below inside the vector, and makes sure that a cut really shortens the file.
    ASSERT_GT(static_cast<long>(bytes.size()), offset + static_cast<long>(d.bytes.size()));
    if (d.cut)
        bytes.resize(static_cast<std::size_t>(offset));
    else
        std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + offset);
    writeFileBytes(folder.path("bad.state"), bytes);
    // Taken after bad.state is written, so the comparison at the end sees only what the two
    // commands add.
    const auto before = folder.files();

    const auto shown = folder.run({"state", "show", "bad.state"});
    EXPECT_NE(shown.exitCode, 0);
    ASSERT_EQ(lines(shown.err).size(), 1u) << shown.err;
    EXPECT_NE(shown.err.find(d.message), std::string::npos) << shown.err;

    // Every command reads state files with one reader: what show refuses, render refuses too, with
    // the same reason.
    const auto rendered =
        folder.run({"render", "in.wav", "out.wav", "--load-state", "bad.state", "--plot", "out.png"});
    EXPECT_NE(rendered.exitCode, 0);
    ASSERT_EQ(lines(rendered.err).size(), 1u) << rendered.err;
    EXPECT_EQ(rendered.err, shown.err);
    // The render asked for both out.wav and out.png, so neither may exist.
    EXPECT_EQ(folder.files(), before) << "no output, not even a partial one";
}

// The file: "AAXSTATE", version, the core's unique ID and version, count, then the 'elck' record
// (length word, 56-byte header, data starting with 01 01 01 01 at byte 84), then the 'All '
// record, whose blob ends with the 8-byte trailer of the chunk form.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedState,
    testing::Values(Damage{"Truncated", 100, {}, true, "damaged"},
                    Damage{"WrongMagic", 0, {'X'}, false, "not a saved state"},
                    Damage{"NewerVersion", 8, {3}, false, "format version 3"},
                    Damage{"HugeChunkCount", 20, {0xFF, 0xFF}, false, "damaged"},
                    Damage{"SizeFieldDisagrees", 28, {0x01}, false, "damaged"},
                    Damage{"LastChunksClosingBytes", -7, {0x77}, false, "damaged: chunk 'All '"}));

TEST_F(SavedState, ShowRefusesControlsRecordsWithoutTheirHeader)
{
    auto bytes = fileBytes(folder.path("s.state"));
    // The 56-byte header spans bytes 28 to 83, so this changes the first data byte. The file keeps
    // its length and its size fields still agree, which leaves the record data as the thing to
    // refuse.
    bytes[84] = 0x02;
    writeFileBytes(folder.path("bad.state"), bytes);
    const auto shown = folder.run({"state", "show", "bad.state"});
    EXPECT_NE(shown.exitCode, 0);
    ASSERT_EQ(lines(shown.err).size(), 1u) << shown.err;
    EXPECT_NE(shown.err.find("damaged: chunk 'elck'"), std::string::npos) << shown.err;
}

TEST(OtherCore, TestCoreRunsInATemporaryBundleThatIsRemovedAfterwards)
{
    ToolFolder folder;
    const auto params = folder.run({"params", "--core", testCore(), "--json"});
    ASSERT_EQ(params.exitCode, 0) << params.err;
    const auto table = nlohmann::json::parse(params.out);
    // One entry more than the four values in the dump below: the core's parameter 0 stands at
    // index 1.
    ASSERT_EQ(table["parameters"].size(), 5u);
    EXPECT_EQ(table["parameters"][1]["name"], "0: Param 0");
    EXPECT_EQ(table["programs"]["names"][2], "Program 2");

    // The test core never announces a display update; its state is a parameter dump, which
    // carries the values instead.
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(1, 0.5)));
    // Names one parameter by its number and the other by its name; both forms must reach the core.
    const auto rendered = folder.run({"render", "in.wav", "out.wav", "--core", testCore(), "--program", "2",
                                      "--set", "0=0.25", "--set", "Param 3=0.75", "--save-state", "t.state"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    EXPECT_EQ(rendered.err, "");
    EXPECT_NE(rendered.out.find("(0) = 0.2500"), std::string::npos) << rendered.out;

    const auto shown = folder.run({"state", "show", "t.state", "--core", testCore(), "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const auto blob = nlohmann::json::parse(shown.out)["chunks"][1]["stateBlob"];
    EXPECT_EQ(blob["form"], "parameter dump");
    EXPECT_EQ(blob["currentProgram"], 2);
    // The settings land in the program chosen with --program, and program 0 keeps its zeros. Exact
    // comparison works because 0.25 and 0.75 have exact binary forms.
    EXPECT_EQ(blob["programs"][2]["values"], nlohmann::json::parse("[0.25, 0.0, 0.0, 0.75]"));
    EXPECT_EQ(blob["programs"][0]["values"], nlohmann::json::parse("[0.0, 0.0, 0.0, 0.0]"));

    EXPECT_TRUE(folder.leftovers().empty()) << "the staged bundle is removed";
}

TEST(OtherCore, ValuesTheCoreHoldsBackAreNamedInAWarning)
{
    ToolFolder folder;
    const auto input = sineAudio(2, 0.5);
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    const auto rendered =
        folder.run({"render", "in.wav", "out.wav", "--core", heldBackCore(), "--set", "Gain=0.5"});
    // A value the core holds back is no failure: the render still succeeds, with one warning line.
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    ASSERT_EQ(lines(rendered.err).size(), 1u) << rendered.err;
    EXPECT_NE(rendered.err.find("warning: could not set 0 (0: Gain)"), std::string::npos) << rendered.err;
    // A gain of 1 returns each sample unchanged, whereas an applied 0.5 would halve them. The
    // comparison is exact, so the WAV files must keep the samples without rounding.
    EXPECT_EQ(readTestAudio(folder.path("out.wav")).channels, input.channels)
        << "the core kept its gain of 1";
    EXPECT_TRUE(folder.leftovers().empty());
}

// A state saved over another core (a bank chunk core) shown without --core: the core here is not
// the one that wrote the bank chunk, so none of its program names stand for the file's.
TEST(OtherCore, AStateSavedOverAnotherCoreIsNotReadWithTheBundlesCore)
{
    ToolFolder folder;
    const auto saved = folder.run({"render", "--core", quietChunkCore(), "--seconds", "0.1",
                                   folder.path("out.wav"), "--save-state", folder.path("bank.state")});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const auto shown = folder.run({"state", "show", folder.path("bank.state")});
    // Showing still succeeds; only the reading of the bank chunk is left out.
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    const auto text = lines(shown.out);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text[0].find("its bank chunk is not read with that core"), std::string::npos) << text[0];
    EXPECT_EQ(shown.out.find("Read by the core"), std::string::npos) << shown.out;

    // With the core that saved it, its programs are read.
    const auto own = folder.run({"state", "show", folder.path("bank.state"), "--core", quietChunkCore()});
    EXPECT_EQ(own.exitCode, 0) << own.err;
    // The counterpart of the check above: it shows that the phrase does appear when the core
    // matches, so its absence there means something.
    EXPECT_NE(own.out.find("Read by the core"), std::string::npos) << own.out;
}
