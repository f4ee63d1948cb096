// The tool's command line: help on every subcommand, what describe and params print, and every
// error path ending in one message, a non-zero exit and no output file.
#include "AudioFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

// Each parameter is the list of words that go before --help. The empty list asks the bare tool,
// and {"state", "show"} asks a nested subcommand.
class Help : public testing::TestWithParam<std::vector<std::string>>
{
};

TEST_P(Help, EverySubcommandAnswersHelp)
{
    ToolFolder folder;
    // GetParam returns a const reference. Plain auto makes a copy that push_back can extend:
    // {"state", "show"} becomes state show --help.
    auto arguments = GetParam();
    arguments.push_back("--help");
    const auto result = folder.run(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The help text has to arrive on standard output. The same word on standard error would not
    // pass.
    EXPECT_NE(result.out.find("Usage:"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Subcommands, Help,
    testing::Values(std::vector<std::string>{}, std::vector<std::string>{"describe"},
                    std::vector<std::string>{"params"}, std::vector<std::string>{"render"},
                    std::vector<std::string>{"state"}, std::vector<std::string>{"state", "show"},
                    std::vector<std::string>{"editor"}, std::vector<std::string>{"generate"},
                    std::vector<std::string>{"page-table"}, std::vector<std::string>{"validate"},
                    std::vector<std::string>{"diff"}));

TEST(Describe, PrintsTheEffectDescription)
{
    ToolFolder folder;
    const auto result = folder.run({"describe", "--json"});
    // Fatal on purpose: parse throws on text that is not JSON, so a failed run has to stop here,
    // with its error text, before its output is parsed.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto description = nlohmann::json::parse(result.out);
    EXPECT_EQ(description["manufacturer"], "Larkhollow");
    EXPECT_EQ(description["packageVersion"], "1.0.0");
    // The description is const, so indexing past an array's end is undefined behaviour and does
    // not add an element. The size is therefore asserted before element 0 is read, and the same
    // goes for the fields and properties below.
    ASSERT_EQ(description["effects"].size(), 1u);
    const auto& effect = description["effects"][0];
    EXPECT_EQ(effect["identifier"], "PLUGIN_AAX_BUNDLE");
    EXPECT_EQ(effect["categories"][0]["name"], "modulation");
    EXPECT_EQ(effect["resources"][0]["file"], "LKH Ombrette.dpm.xml");
    ASSERT_EQ(effect["components"].size(), 3u);
    // Both tables are indexed by the component's position and must stay in step: row 1 pairs one
    // input and two outputs with 'vqms'. The single quotes are part of the expected text.
    const char* nativeIDs[] = {"'vqmm'", "'vqms'", "'vqss'"};
    const int channels[][2] = {{1, 1}, {1, 2}, {2, 2}};
    for (std::size_t c = 0; c < 3; ++c)
    {
        const auto& component = effect["components"][c];
        EXPECT_EQ(component["inputChannels"], channels[c][0]);
        EXPECT_EQ(component["outputChannels"], channels[c][1]);
        // The positions 4 and 5 used below hold only for lists of exactly this make-up. A field or
        // property added to a component changes the size and stops the test here, before a shifted
        // index is compared.
        ASSERT_EQ(component["fields"].size(), 6u);
        EXPECT_EQ(component["fields"][4]["kind"], "MIDI node");
        ASSERT_EQ(component["properties"].size(), 8u);
        EXPECT_EQ(component["properties"][5]["text"], nativeIDs[c]);
    }

    // The second run leaves out --json. Only one phrase of the readable form is checked, so the
    // rest of its layout can change without breaking this test.
    const auto text = folder.run({"describe"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Effect PLUGIN_AAX_BUNDLE"), std::string::npos) << text.out;
}

TEST(Params, ListsEveryParameterAndTheCoresPrograms)
{
    ToolFolder folder;
    const auto result = folder.run({"params", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto table = nlohmann::json::parse(result.out);
    ASSERT_EQ(table["parameters"].size(), 9u);
    // A row's position in the table is not its ID: the bypass stands at position 0, and the
    // parameter with ID "1" is at position 2. The IDs are strings even when they look like
    // numbers.
    const auto& bypass = table["parameters"][0];
    EXPECT_EQ(bypass["id"], "MasterBypassID");
    EXPECT_EQ(bypass["kind"], "two-state");
    EXPECT_EQ(bypass["text"], "bypass");
    const auto& depth = table["parameters"][2];
    EXPECT_EQ(depth["id"], "1");
    EXPECT_EQ(depth["name"], "1: Depth");
    EXPECT_EQ(depth["kind"], "continuous");
    EXPECT_EQ(depth["steps"], 100);
    EXPECT_EQ(depth["automatable"], true);
    // 0.4 has no exact binary form, so the value is compared as a float within a few units in the
    // last place. The text two lines of output away must agree with it: 0.4 shows as 40%.
    EXPECT_FLOAT_EQ(depth["value"].get<float>(), 0.4f) << "the core's program 0";
    EXPECT_EQ(depth["text"], "40%");
    EXPECT_EQ(table["parameters"][5]["kind"], "two-state") << "Sync";
    // Eight programs counted from 0 make 7 the last valid number. The ProgramOutOfRange case below
    // relies on this when it asks for 8, the first number past the end.
    ASSERT_EQ(table["programs"]["names"].size(), 8u);
    EXPECT_EQ(table["programs"]["names"][0], "Gentle Tremolo");
    EXPECT_EQ(table["programs"]["current"], 0);
}

// One failing command line and a fragment its error must contain. The fragment is matched anywhere
// in the line, so it need not repeat the "aaxhost: error: " prefix, which the test checks for
// every case.
struct ErrorCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of ErrorCase. The suite below has no name generator and its tests are numbered; this printed
// name is what identifies a case in the output.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class ErrorPath : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(ErrorPath, ExitsNonZeroWithOneMessageAndNoOutput)
{
    const auto& c = GetParam();
    ToolFolder folder;
    TestAudio input;
    // Two channels of 4800 equal samples: a valid input, so that a case about an option or an
    // output path does not fail over its audio instead.
    input.channels.assign(2, std::vector<float>(4800, 0.25f));
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the folder is listed and the tool runs. The cases use this one file as bad
    // audio, bad MIDI, a bad state, a bad core and a path component that is no folder.
    std::ofstream(folder.path("text.txt")) << "not audio, not MIDI, not a state\n";
    // Taken after the inputs are written and before the tool starts, so that any difference found
    // later comes from the run itself.
    const auto before = folder.files();

    const auto result = folder.run(c.arguments);
    EXPECT_NE(result.exitCode, 0);
    // Fatal, because the prefix and message checks below describe a single line. Usage text
    // printed after the error would already make the count wrong.
    ASSERT_EQ(lines(result.err).size(), 1u) << result.err;
    // rfind with position 0 can match only at the start, so this is a prefix test. It returns 0
    // when the text begins with the prefix and npos otherwise.
    EXPECT_EQ(result.err.rfind("aaxhost: error: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(folder.files(), before) << "no output file, not even a partial one";
    EXPECT_TRUE(folder.leftovers().empty());
}

// The arguments name files by relative path, which resolves only when the tool runs inside the
// test's folder. Messages such as "cannot read the audio file text.txt" also expect the path back
// as it was typed. A new case should have just one thing wrong with it, since one error line is
// all that is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorPath,
    testing::Values(
        ErrorCase{
            "MissingInput", {"render", "missing.wav", "out.wav", "--plot", "out.png"}, "does not exist"},
        ErrorCase{
            "UnreadableAudio", {"render", "text.txt", "out.wav"}, "cannot read the audio file text.txt"},
        ErrorCase{"UnknownOutputFormat", {"render", "in.wav", "out.mp9"}, "cannot tell the audio format"},
        ErrorCase{"OutputFolderMissing", {"render", "in.wav", "nowhere/out.wav"}, "does not exist"},
        ErrorCase{"OutputFolderIsAFile",
                  {"render", "in.wav", "text.txt/out.wav"},
                  "text.txt is a file, not a folder"},
        ErrorCase{"SetWithoutValue", {"render", "in.wav", "out.wav", "--set", "Rate"}, "bad --set 'Rate'"},
        ErrorCase{"SetOutOfRange", {"render", "in.wav", "out.wav", "--set", "0=1.5"}, "from 0 to 1"},
        ErrorCase{"SetUnknownText",
                  {"render", "in.wav", "out.wav", "--set", "Shape=Wobble"},
                  "no value of Shape shows \"Wobble\"; nearest: "},
        ErrorCase{
            "UnknownID", {"render", "in.wav", "out.wav", "--set", "42=0.5"}, "unknown parameter ID '42'"},
        ErrorCase{"MisspeltName",
                  {"render", "in.wav", "out.wav", "--set", "Deph=0.5"},
                  "unknown parameter ID 'Deph' in --set 'Deph=0.5' (the nearest are Depth (1), "},
        ErrorCase{"ProgramOutOfRange",
                  {"render", "in.wav", "out.wav", "--program", "8"},
                  "the core has 8 programs"},
        ErrorCase{"BadLayout", {"render", "in.wav", "out.wav", "--layout", "surround"}, "unknown layout"},
        ErrorCase{"BadBlock", {"render", "in.wav", "out.wav", "--block", "0"}, "--block"},
        ErrorCase{"MissingMidi", {"render", "in.wav", "out.wav", "--midi", "missing.mid"}, "does not exist"},
        ErrorCase{
            "MidiIsAFolder", {"render", "in.wav", "out.wav", "--midi", "."}, "MIDI file .: it is a folder"},
        ErrorCase{"StateIsAFolder", {"state", "show", "."}, "state file .: it is a folder"},
        ErrorCase{"InputIsAFolder", {"render", ".", "out.wav"}, "audio file .: it is a folder"},
        ErrorCase{"UnreadableMidi",
                  {"render", "in.wav", "out.wav", "--midi", "text.txt"},
                  "not a standard MIDI file"},
        ErrorCase{
            "MissingState", {"render", "in.wav", "out.wav", "--load-state", "missing.state"}, "cannot open"},
        ErrorCase{"NotAState", {"state", "show", "text.txt"}, "not a saved state"},
        ErrorCase{"MissingCore", {"params", "--core", "missing.dll"}, "does not exist"},
        ErrorCase{"CoreThatIsNoLibrary",
                  {"render", "in.wav", "out.wav", "--core", "text.txt"},
                  "could not load its core"},
        ErrorCase{"MissingBundle", {"describe", "--bundle", "missing.aaxplugin"}, "does not exist"},
        ErrorCase{"ScreenshotNotPng", {"editor", "--screenshot", "shot.jpg"}, "must be a .png file"},
        ErrorCase{"UnknownSubcommand", {"frobnicate"}, "unknown subcommand 'frobnicate'"},
        ErrorCase{"MissingArgument", {"render", "in.wav"}, "OUT is required"},
        ErrorCase{"UnknownOption", {"params", "--frob"}, "--frob"}));

// A value the command line cannot accept is a command-line error wherever it is found: exit code 2,
// one line saying what is wrong with it.
struct RefusedValue
{
    // Becomes part of the test's name through the generator below, so it must be unique in the
    // list and hold only letters, digits and underscores.
    const char* name;
    std::vector<std::string> arguments;
    // A fragment of the error line, matched anywhere in it. Most of these quote the refused value,
    // which ties the message to the right argument.
    const char* message;
};

void PrintTo(const RefusedValue& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedValues : public testing::TestWithParam<RefusedValue>
{
};

TEST_P(RefusedValues, ExitWithTwoAndSayWhy)
{
    ToolFolder folder;
    TestAudio input;
    input.channels.assign(2, std::vector<float>(4800, 0.25f));
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    const auto result = folder.run(GetParam().arguments);
    // Stricter than ErrorPath, which accepts any non-zero code: here exactly 2 is required, so a
    // refused value can be told from a run that failed with 1.
    EXPECT_EQ(result.exitCode, 2) << result.err;
    ASSERT_EQ(lines(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

// Several cases sit next to a stated limit or inside a list. A tail of 4000 lies above the limit
// of 3600, and in "44100,50" the first rate is fine, so the 50 in brackets shows that each element
// is checked and the offending one is named.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedValues,
    testing::Values(
        RefusedValue{"Layout", {"render", "in.wav", "out.wav", "--layout", "quad"}, "unknown layout 'quad'"},
        RefusedValue{
            "BitDepth", {"render", "in.wav", "out.wav", "--bit-depth", "8"}, "unknown bit depth '8'"},
        RefusedValue{"Block", {"render", "in.wav", "out.wav", "--block", "0"}, "--block must be from 1"},
        RefusedValue{
            "Tail", {"render", "in.wav", "out.wav", "--tail", "4000"}, "--tail must be from 0 to 3600"},
        RefusedValue{"NothingToGenerate", {"generate"}, "nothing to generate"},
        RefusedValue{
            "TempoNotANumber", {"render", "in.wav", "out.wav", "--tempo", "abc"}, "is not a number (abc)"},
        RefusedValue{"RateNotANumber",
                     {"validate", "--sample-rates", "44100,abc"},
                     "--sample-rates: is not a whole number (abc)"},
        RefusedValue{
            "RateOutOfRange", {"validate", "--sample-rates", "44100,50"}, "must be from 1000 to 768000 (50)"},
        RefusedValue{"PositiveTolerance",
                     {"diff", "in.wav", "in.wav", "--tolerance", "30"},
                     "--tolerance 30 would pass every pair of files"},
        RefusedValue{"UnknownCheckInAList", {"validate", "--only", "entry,frob"}, "unknown check 'frob'"},
        RefusedValue{"ZeroTimeout", {"render", "in.wav", "out.wav", "--timeout", "0"}, "must be above 0 (0)"},
        RefusedValue{"NegativeCheckTimeout", {"validate", "--timeout", "-5"}, "must be above 0 (-5)"}),
    [](const testing::TestParamInfo<RefusedValue>& info) { return std::string(info.param.name); });

// Options stand anywhere: a repeatable option takes one value per occurrence, and a list option
// takes its values comma-separated or repeated.
TEST(CommandLine, OptionsStandAnywhereAndListsAreWrittenOneWay)
{
    ToolFolder folder;
    TestAudio input;
    input.channels.assign(2, std::vector<float>(4800, 0.25f));
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    const auto set =
        folder.run({"render", "--set", "Depth=1", folder.path("in.wav"), folder.path("out.wav")});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    // Depth=1 is the top of the 0 to 1 range and shows as 100%. Finding it proves that the option
    // was taken with its value, although it stands before the two file names.
    EXPECT_NE(set.out.find("(100%)"), std::string::npos) << set.out;

    // The same two checks, once as a comma-separated value and once as a repeated option. Both
    // lists live until the loop ends, so the reference to each is valid in the body.
    for (const auto& only : {std::vector<std::string>{"--only", "counts,entry"},
                             std::vector<std::string>{"--only", "counts", "--only", "entry"}})
    {
        std::vector<std::string> arguments{"validate", "--json"};
        arguments.insert(arguments.end(), only.begin(), only.end());
        const auto result = folder.run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The third argument turns exceptions off: bad JSON gives a discarded value, and the next
        // assertion can then print the raw output.
        const auto report = nlohmann::json::parse(result.out, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << result.out;
        ASSERT_EQ(report["checks"].size(), 2u) << result.out;
        // Both spellings ask for counts first, yet entry is expected first. The report keeps its
        // own order of checks, whatever order they were asked for in.
        EXPECT_EQ(report["checks"][0]["name"], "entry");
        EXPECT_EQ(report["checks"][1]["name"], "counts");
    }

    // The output folder is made as validate's is.
    const auto batch =
        folder.run({"render", folder.path("in.wav"), "--output-dir", folder.path("renders/today")});
    EXPECT_EQ(batch.exitCode, 0) << batch.err;
    // The output takes the input's file name, in.wav, under the given folder. Neither renders nor
    // today exists beforehand, so both levels have to be created.
    EXPECT_FALSE(fileBytes(folder.path("renders/today/in.wav")).empty());

    // generate names the rate as render does.
    const auto tone = folder.run(
        {"generate", "--audio", folder.path("tone.wav"), "--sample-rate", "44100", "--seconds", "0.1"});
    EXPECT_EQ(tone.exitCode, 0) << tone.err;
    // The rate is read back from the written file, not from what the command printed about it.
    EXPECT_EQ(readTestAudio(folder.path("tone.wav")).sampleRate, 44100);
}

// "-" is standard output for audio and MIDI: the bytes there are the file alone, and what the
// command says of it goes to standard error; standard input that holds no audio is one error line.
TEST(CommandLine, DashIsStandardOutputAndInput)
{
    ToolFolder folder;
    const auto tone = folder.run({"generate", "--audio", "-", "--seconds", "0.1"});
    EXPECT_EQ(tone.exitCode, 0) << tone.err;
    // The captured text holds binary data. Copying it by iterator range keeps zero bytes, at which
    // a C string would end.
    writeFileBytes(folder.path("tone.wav"), std::vector<uint8_t>(tone.out.begin(), tone.out.end()));
    const TestAudio audio = readTestAudio(folder.path("tone.wav"));
    ASSERT_EQ(audio.channels.size(), 1u) << "standard output holds the WAV file alone";
    // No rate is given, so 4800 frames for 0.1 s also fix the default rate: 4800 / 0.1 = 48000 Hz.
    EXPECT_EQ(audio.channels[0].size(), 4800u);
    EXPECT_EQ(tone.err.rfind("Audio: - (0.1 s", 0), 0u) << tone.err;

    const auto render = folder.run({"render", folder.path("tone.wav"), "-"});
    EXPECT_EQ(render.exitCode, 0) << render.err;
    // A WAV file begins with the tag RIFF, so a status line printed ahead of the audio would fail
    // here.
    EXPECT_EQ(render.out.rfind("RIFF", 0), 0u);
    EXPECT_NE(render.err.find("Rendered "), std::string::npos) << render.err;
    EXPECT_EQ(folder.files(), std::vector<std::string>{"tone.wav"}) << "nothing written beside";

    // The tests' standard input is empty.
    const auto empty = folder.run({"render", "-", folder.path("out.wav")});
    // Exit code 1, not 2: the command line is acceptable and the failure shows only when the input
    // is read.
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(lines(empty.err).size(), 1u) << empty.err;
    EXPECT_NE(empty.err.find("(standard input)"), std::string::npos) << empty.err;
    // Input and --midi both claim standard input, which can be read only once. The second "-" is
    // the output and no part of the conflict. This can be seen from the arguments alone, hence
    // exit code 2.
    const auto twice = folder.run({"render", "-", "-", "--midi", "-"});
    EXPECT_EQ(twice.exitCode, 2) << twice.err;
    EXPECT_NE(twice.err.find("both read standard input"), std::string::npos) << twice.err;
}
