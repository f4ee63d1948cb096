// Every answer the tool gives is true: program counts as the core counts them, "Set:" only for
// values that reached the core, no screenshot of nothing, a single check reported like the whole
// battery, a state loaded over another core named as such, and the core the user named in every
// message about it.
#include "AudioFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::vector<std::string> keysOf(const nlohmann::json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

} // namespace

// A core that answers 0 to effSetChunk has still loaded the bank: its programs are listed and
// counted as the core counts them, the same count --program is checked against.
TEST(Programs, ACoreThatAnswersZeroForItsBankChunkStillShowsItsPrograms)
{
    ToolFolder folder;
    const auto params = folder.run({"params", "--core", quietChunkCore(), "--json"});
    ASSERT_EQ(params.exitCode, 0) << params.err;
    const auto programs = nlohmann::json::parse(params.out)["programs"];
    EXPECT_EQ(programs["count"], 3) << programs;
    EXPECT_EQ(programs["names"], nlohmann::json::parse(R"(["Program 0", "Program 1", "Program 2"])"));
    EXPECT_EQ(programs["current"], 0);

    const auto text = folder.run({"params", "--core", quietChunkCore()});
    EXPECT_TRUE(contains(text.out, "Programs (3, current 0; from the core")) << text.out;

    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(2, 0.1)));
    const auto beyond =
        folder.run({"render", "in.wav", "out.wav", "--core", quietChunkCore(), "--program", "3"});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_TRUE(contains(beyond.err, "the core has 3 programs")) << beyond.err;
}

// A simple core (no chunks, no programs) never lets a host value through: the warning says why,
// no "Set:" line claims the value, and --strict makes it an error with no output.
TEST(Settings, AValueThatNeverReachedTheCoreIsNeitherShownAsSetNorPassedUnderStrict)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(2, 0.2)));

    const auto warned =
        folder.run({"render", "in.wav", "out.wav", "--core", simpleCore(), "--set", "Gain=0.25"});
    ASSERT_EQ(warned.exitCode, 0) << warned.err;
    ASSERT_EQ(lines(warned.err).size(), 1u) << warned.err;
    EXPECT_TRUE(contains(warned.err, "warning: could not set 0 (0: Gain)")) << warned.err;
    EXPECT_TRUE(contains(warned.err, "the core has no programs")) << warned.err;
    EXPECT_FALSE(contains(warned.err, "bank chunk")) << "the core has no chunks: " << warned.err;
    EXPECT_FALSE(contains(warned.out, "Set:")) << warned.out;

    const auto json =
        folder.run({"render", "in.wav", "j.wav", "--core", simpleCore(), "--set", "Gain=0.25", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto summary = nlohmann::json::parse(json.out);
    EXPECT_EQ(summary["notSet"], nlohmann::json::array({"0"}));

    const auto before = folder.files();
    const auto strict = folder.run(
        {"render", "in.wav", "strict.wav", "--core", simpleCore(), "--set", "Gain=0.25", "--strict"});
    EXPECT_EQ(strict.exitCode, 1);
    ASSERT_EQ(lines(strict.err).size(), 1u) << strict.err;
    EXPECT_TRUE(contains(strict.err, "aaxhost: error: could not set 0 (0: Gain)")) << strict.err;
    EXPECT_EQ(folder.files(), before) << "no output under --strict";

    // Where the value does reach the core, the line shows it.
    const auto demo = folder.run({"render", "in.wav", "demo.wav", "--set", "Depth=0.25", "--strict"});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    EXPECT_TRUE(contains(demo.out, "Set:")) << demo.out;
    EXPECT_TRUE(folder.leftovers().empty());
}

// A state file records the core it was saved over; loading it over another core says so, and
// --strict refuses it. A file written before that field existed still loads.
TEST(StateFileCore, AStateSavedOverAnotherCoreIsNamedAndRefusedUnderStrict)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(2, 0.2)));
    ASSERT_EQ(
        folder.run({"render", "in.wav", "a.wav", "--core", heldBackCore(), "--save-state", "held.state"})
            .exitCode,
        0);
    ASSERT_EQ(folder.run({"render", "in.wav", "b.wav", "--save-state", "demo.state"}).exitCode, 0);

    const auto shown = folder.run({"state", "show", "held.state", "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const auto held = nlohmann::json::parse(shown.out)["core"];
    ASSERT_TRUE(held.is_object()) << shown.out;
    const auto demo =
        nlohmann::json::parse(folder.run({"state", "show", "demo.state", "--json"}).out)["core"];
    EXPECT_NE(held["uniqueID"], demo["uniqueID"]);

    const auto same = folder.run({"render", "in.wav", "c.wav", "--load-state", "demo.state", "--strict"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.err, "");

    const auto other = folder.run({"render", "in.wav", "d.wav", "--load-state", "held.state"});
    EXPECT_EQ(other.exitCode, 0) << other.err;
    ASSERT_EQ(lines(other.err).size(), 1u) << other.err;
    EXPECT_TRUE(
        contains(other.err, "aaxhost: warning: the state held.state was saved over the core with unique ID"))
        << other.err;

    const auto before = folder.files();
    const auto strict = folder.run({"render", "in.wav", "e.wav", "--load-state", "held.state", "--strict"});
    EXPECT_EQ(strict.exitCode, 1);
    ASSERT_EQ(lines(strict.err).size(), 1u) << strict.err;
    EXPECT_TRUE(contains(strict.err, "aaxhost: error: the state held.state was saved over")) << strict.err;
    EXPECT_EQ(folder.files(), before);

    // Version 1: no identity; the chunk count at 12, the chunks from 16.
    auto bytes = fileBytes(folder.path("held.state"));
    bytes.erase(bytes.begin() + 12, bytes.begin() + 20);
    bytes[8] = 1;
    writeFileBytes(folder.path("old.state"), bytes);
    const auto old = folder.run({"render", "in.wav", "f.wav", "--load-state", "old.state", "--strict"});
    EXPECT_EQ(old.exitCode, 0) << old.err;
    const auto oldShown = folder.run({"state", "show", "old.state", "--json"});
    ASSERT_EQ(oldShown.exitCode, 0) << oldShown.err;
    EXPECT_TRUE(nlohmann::json::parse(oldShown.out)["core"].is_null());
}

// A single check is reported as the whole battery is, and a failing one fails the run.
TEST(ValidateCheck, OneCheckHasTheWholeReportsShapeAndExitCode)
{
    ToolFolder folder;
    std::ofstream(folder.path("empty.so")).flush();

    const auto whole = folder.run({"validate", "--core", folder.path("empty.so"), "--json"});
    EXPECT_EQ(whole.exitCode, 1) << whole.err;
    const auto one =
        folder.run({"validate", "--core", folder.path("empty.so"), "--check", "entry", "--json"});
    EXPECT_EQ(one.exitCode, 1) << "a failed check fails the run: " << one.err;
    const auto wholeReport = nlohmann::json::parse(whole.out, nullptr, false);
    const auto oneReport = nlohmann::json::parse(one.out, nullptr, false);
    ASSERT_FALSE(wholeReport.is_discarded()) << whole.out;
    ASSERT_FALSE(oneReport.is_discarded()) << one.out;
    EXPECT_EQ(keysOf(oneReport), keysOf(wholeReport));
    ASSERT_EQ(oneReport["checks"].size(), 1u);
    EXPECT_EQ(keysOf(oneReport["checks"][0]), keysOf(wholeReport["checks"][0]));
    EXPECT_EQ(oneReport["checks"][0]["result"], "FAIL");
    EXPECT_EQ(oneReport["checks"][0]["detail"], wholeReport["checks"][0]["detail"]);
    EXPECT_EQ(oneReport["passed"], false);

    const auto table = folder.run({"validate", "--core", folder.path("empty.so"), "--check", "entry"});
    EXPECT_EQ(table.exitCode, 1);
    EXPECT_EQ(lines(table.out).back(), "Validation failed: 0 PASS, 0 WARN, 1 FAIL, 0 SKIP.") << table.out;
}

// An editor that is not there, or that gives no size, has nothing to take a picture of.
TEST(EditorScreenshot, NoEditorIsAFailureNotABlankPicture)
{
    bool display = false;
    const std::string prefix = displayPrefix(display);
    if (!display)
        GTEST_SKIP() << "no display and no xvfb-run";
    ToolFolder folder;
    const auto shot = folder.run({"editor", "--core", heldBackCore(), "--screenshot", "shot.png"}, prefix);
    EXPECT_EQ(shot.exitCode, 1) << shot.err;
    ASSERT_EQ(lines(shot.err).size(), 1u) << shot.err;
    EXPECT_TRUE(contains(shot.err, "aaxhost: error: the core has no editor")) << shot.err;
    EXPECT_TRUE(folder.files().empty());
    EXPECT_TRUE(folder.leftovers().empty());
}

struct CoreFault
{
    const char* name;
    std::vector<uint8_t> bytes; // the file's content, when no core file is named
    std::string core;           // a built core
    const char* reason;
};

void PrintTo(const CoreFault& c, std::ostream* out)
{
    *out << c.name;
}

class CoreFaults : public testing::TestWithParam<CoreFault>
{
};

// A core the plug-in cannot load is named as the user named it (not its staged copy) with the
// reason: not a library, another architecture, no entry, or an entry that gives no record.
TEST_P(CoreFaults, TheRefusalNamesTheUsersFileAndTheReason)
{
    const auto& c = GetParam();
    ToolFolder folder;
    std::string core = c.core;
    if (core.empty())
    {
        core = folder.path("core.so");
        writeFileBytes(core, c.bytes);
    }
    const auto result = folder.run({"params", "--core", core});
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_EQ(lines(result.err).size(), 1u) << result.err;
    EXPECT_TRUE(contains(result.err, "the core " + core)) << result.err;
    EXPECT_TRUE(contains(result.err, c.reason)) << result.err;
    EXPECT_FALSE(contains(result.err, "Plug-Ins/")) << "no staged path: " << result.err;

    const auto entry = folder.run({"validate", "--core", core, "--check", "entry", "--json"});
    EXPECT_EQ(entry.exitCode, 1);
    const auto report = nlohmann::json::parse(entry.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << entry.out;
    EXPECT_TRUE(contains(report["checks"][0]["detail"], c.reason)) << report;
    EXPECT_TRUE(folder.leftovers().empty());
}

std::vector<uint8_t> elfHeader(uint8_t elfClass, uint16_t machine)
{
    std::vector<uint8_t> bytes(64, 0);
    const uint8_t magic[] = {0x7F, 'E', 'L', 'F'};
    std::copy(magic, magic + 4, bytes.begin());
    bytes[4] = elfClass;
    bytes[5] = 1;  // little-endian
    bytes[16] = 3; // a shared object
    bytes[18] = static_cast<uint8_t>(machine);
    return bytes;
}

std::vector<uint8_t> peHeader(uint16_t machine)
{
    std::vector<uint8_t> bytes(256, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x80;
    const uint8_t signature[] = {'P', 'E', 0, 0};
    std::copy(signature, signature + 4, bytes.begin() + 0x80);
    bytes[0x84] = static_cast<uint8_t>(machine);
    bytes[0x85] = static_cast<uint8_t>(machine >> 8);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CoreFaults,
    testing::Values(
        CoreFault{"Empty", {}, "", "it is empty"},
        CoreFault{"Text", {'h', 'e', 'l', 'l', 'o', '\n'}, "", "it is not a library"},
        CoreFault{"Elf32", elfHeader(1, 3), "",
                  windowsTool() ? "an ELF 32-bit file for x86 (32-bit), not a Windows DLL"
                                : "another architecture (an ELF 32-bit file for x86"},
        // A header alone: on Windows the loader finds no image behind it.
        CoreFault{"WindowsDll", peHeader(0x8664), "",
                  windowsTool() ? "the system's loader refused it" : "a Windows PE file"},
        CoreFault{"NoEntry", {}, testFile(AAXHOST_NO_ENTRY_CORE), "exports neither \"main\" nor \"Main\""},
        CoreFault{"NullRecord", {}, testFile(AAXHOST_NULL_RECORD_CORE), "returned no record (null)"}),
    [](const testing::TestParamInfo<CoreFault>& info) { return std::string(info.param.name); });

// Options the tool cannot honour are refused, not ignored; file kinds are recognised in any case.
TEST(CommandLine, NegativeNumbersAreRefusedAndExtensionsAreCaseBlind)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(1, 0.1)));
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"render", "in.wav", "out.wav", "--program", "-2"}, {"editor", "--seconds", "-1"}})
    {
        const auto result = folder.run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments[1];
        ASSERT_EQ(lines(result.err).size(), 1u) << result.err;
        EXPECT_TRUE(contains(result.err, "must not be negative")) << result.err;
    }
    const auto upper = folder.run({"render", "in.wav", "OUT.WAV", "--plot", "PLOT.PNG"});
    EXPECT_EQ(upper.exitCode, 0) << upper.err;
    EXPECT_TRUE(std::filesystem::exists(folder.path("PLOT.PNG")));

    const auto version = folder.run({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out.rfind("aaxhost ", 0), 0u) << version.out;
}

// Every JSON output names the tool, its version and the command, and has the same keys whatever
// the case: a script reading it never meets a key that comes and goes.
TEST(JsonOutput, EveryOutputNamesTheToolAndKeepsEveryKeyInEveryCase)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), sineAudio(2, 0.1)));
    ASSERT_EQ(folder.run({"render", "in.wav", "a.wav", "--save-state", "chunk.state"}).exitCode, 0);
    ASSERT_EQ(folder.run({"render", "in.wav", "b.wav", "--core", testCore(), "--save-state", "dump.state"})
                  .exitCode,
              0);
    const std::string version =
        lines(folder.run({"--version"}).out).at(0).substr(std::string("aaxhost ").size());

    const auto parse = [&](const std::vector<std::string>& arguments, const std::string& command)
    {
        const auto result = folder.run(arguments);
        EXPECT_TRUE(result.exitCode == 0 || command == "validate") << result.err;
        const auto out = nlohmann::json::parse(result.out, nullptr, false);
        EXPECT_FALSE(out.is_discarded()) << result.out;
        EXPECT_EQ(out["tool"], "aaxhost");
        EXPECT_EQ(out["toolVersion"], version);
        EXPECT_EQ(out["command"], command);
        return out;
    };

    const auto demoParams = parse({"params", "--json"}, "params");
    const auto simpleParams = parse({"params", "--json", "--core", simpleCore()}, "params");
    const auto heldBackParams = parse({"params", "--json", "--core", heldBackCore()}, "params");
    EXPECT_EQ(keysOf(demoParams), keysOf(simpleParams));
    EXPECT_EQ(keysOf(demoParams["programs"]), keysOf(simpleParams["programs"]));
    EXPECT_EQ(keysOf(demoParams["parameters"][0]), keysOf(heldBackParams["parameters"][1]));

    const auto chunkState = parse({"state", "show", "chunk.state", "--json"}, "state show");
    const auto dumpState =
        parse({"state", "show", "dump.state", "--json", "--core", testCore()}, "state show");
    EXPECT_EQ(keysOf(chunkState), keysOf(dumpState));
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_EQ(keysOf(chunkState["chunks"][c]), keysOf(dumpState["chunks"][c])) << c;
    EXPECT_EQ(keysOf(chunkState["chunks"][1]["stateBlob"]), keysOf(dumpState["chunks"][1]["stateBlob"]));
    EXPECT_EQ(keysOf(chunkState["chunks"][1]["stateBlob"]["programs"][0]),
              keysOf(dumpState["chunks"][1]["stateBlob"]["programs"][0]));

    const auto description = parse({"describe", "--json"}, "describe");
    const auto& fields = description["effects"][0]["components"][0]["fields"];
    ASSERT_GT(fields.size(), 1u);
    for (const auto& field : fields)
        EXPECT_EQ(keysOf(field), keysOf(fields[0])) << field;

    parse({"validate", "--json", "--check", "counts"}, "validate");

    // A plain render and one with every option that adds to the summary.
    ASSERT_EQ(folder.run({"generate", "--midi", "notes.mid", "--seconds", "0.1"}).exitCode, 0);
    const auto plain = parse({"render", "in.wav", "c.wav", "--json"}, "render");
    const auto full =
        parse({"render", "in.wav", "d.wav", "--json", "--set", "Depth=0.25", "--program", "2", "--midi",
               "notes.mid", "--load-state", "chunk.state", "--save-state", "e.state", "--plot", "e.png"},
              "render");
    EXPECT_EQ(keysOf(plain), keysOf(full));
    EXPECT_TRUE(plain["program"].is_null());
    EXPECT_TRUE(plain["plot"].is_null());
    EXPECT_EQ(full["program"], 2);
    ASSERT_EQ(full["set"].size(), 1u) << full;
    EXPECT_EQ(full["set"][0]["id"], "1");
    EXPECT_EQ(full["set"][0]["name"], "Depth");
    EXPECT_NEAR(full["set"][0]["value"].get<double>(), 0.25, 1e-6);
    EXPECT_TRUE(full["notSetReason"].is_null());
}

// The Windows tool's folder guardian is the tool run again with a hidden argument that anyone can
// type: it removes only a folder the tool could have made, never one it is merely named.
// The guardians of the folder a render stages its bundle in and of the folder its partial outputs
// wait in remove them when the tool is gone however it went: here a core that crashes the tool in
// processReplacing, with the audio output and the plot begun.
TEST(FolderGuardian, RemovesTheStagedBundleAndPartialOutputsOfARenderACoreCrashed)
{
    ToolFolder folder;
    // The core crashes on a block that holds sound.
    std::filesystem::create_directory(folder.path("inputs"));
    ASSERT_TRUE(writeTestAudio(folder.path("inputs/in.wav"), {48000, {std::vector<float>(4800, 0.25f)}}));
    const auto result = folder.run({"render", "--core", faultyCore(), folder.path("inputs/in.wav"),
                                    folder.path("out.wav"), "--plot", folder.path("out.png")});
    EXPECT_NE(result.exitCode, 0) << result.err;
    EXPECT_NE(result.exitCode, 1) << "the core crashed the tool: " << result.err;
    // The guardian notices the tool's end at once and removes the folder within a moment.
    const std::vector<std::string> inputs{"inputs"};
    for (int wait = 0; wait < 200 && !(folder.leftovers().empty() && folder.files() == inputs); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(folder.leftovers().empty()) << folder.leftovers().front();
    EXPECT_EQ(folder.files(), inputs);
}

TEST(FolderGuardian, RemovesNoFolderTheToolDidNotMake)
{
    if (!windowsTool())
        GTEST_SKIP() << "the POSIX guardian is a forked process, with no argument to misuse";
    ToolFolder folder;
    const auto self = folder.start({"--help"});
    for (const char* name :
         {"keep", "tmp/other-ABCDEF", "tmp/aaxhost-", ".aaxhost-partial-", "keep/.aaxhost-partial-AB"})
    {
        const std::string target = folder.path(name);
        std::filesystem::create_directories(target);
        std::ofstream(target + "/file.txt") << "kept";
        const auto result = folder.run({"--folder-guardian", std::to_string(self.pid()), target});
        EXPECT_EQ(result.exitCode, 2) << name;
        EXPECT_TRUE(std::filesystem::exists(target + "/file.txt")) << name;
    }
}

// Paths given relative to the folder the tool runs in name the same files in every command and
// every check, also after the plug-in has set where its own libraries are looked for.
TEST(RelativePaths, NameTheSameFilesInEveryCommandAndCheck)
{
    ToolFolder folder;
    const std::filesystem::path built = std::filesystem::path(toolProgram()).parent_path().parent_path() /
                                        "Plug-Ins" / "LKH Ombrette.aaxplugin";
    std::filesystem::create_directories(folder.path("Plug-Ins"));
    std::filesystem::copy(built, folder.path("Plug-Ins/LKH Ombrette.aaxplugin"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder.path("cores"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(built))
        if (entry.path().filename() == "LKH Ombrette.dll")
            std::filesystem::copy_file(entry.path(), folder.path("cores/demo.dll"));
    const std::string bundle = "Plug-Ins/LKH Ombrette.aaxplugin";
    const std::string core = "cores/demo.dll";

    const auto validated = folder.run({"validate", "--core", core, "--strictness-level", "3",
                                       "--skip-gui-tests", "--skip", "page-table", "--json"});
    EXPECT_EQ(validated.exitCode, 0) << validated.out << validated.err;
    const auto report = nlohmann::json::parse(validated.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << validated.out;
    for (const auto& check : report["checks"])
        EXPECT_EQ(check["result"], "PASS") << check["name"] << ": " << check["detail"];

    const auto ofBundle = folder.run({"validate", "--bundle", bundle, "--only", "page-table,scan", "--json"});
    EXPECT_EQ(ofBundle.exitCode, 0) << ofBundle.out << ofBundle.err;

    for (const auto& arguments : {std::vector<std::string>{"describe", "--bundle", bundle},
                                  std::vector<std::string>{"params", "--core", core},
                                  std::vector<std::string>{"render", "--seconds", "0.1", "out.wav", "--core",
                                                           core, "--save-state", "out.state"},
                                  std::vector<std::string>{"state", "show", "out.state", "--core", core},
                                  std::vector<std::string>{"page-table", "table.xml", "--bundle", bundle}})
    {
        const auto result = folder.run(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments[0] << ": " << result.err;
    }
    EXPECT_TRUE(folder.leftovers().empty());
}
