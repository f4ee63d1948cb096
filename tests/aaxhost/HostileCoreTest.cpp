// The tool over a core that misbehaves (HostileCore.cpp): texts that are not UTF-8, editor sizes no
// window can have, null function pointers and getParameter answers that are no numbers. Whatever
// the core does, the tool is not killed, its JSON parses, every check ends with a result and a
// reason, a failure is one error line, and no staged bundle is left behind.
#include "AudioFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace
{

// The shell that runs the tool answers 128 + the signal's number for a tool killed by one.
bool killed(const ToolResult& result)
{
    return result.exitCode < 0 || result.exitCode >= 128;
}

std::string hostileEnvironment(const std::string& behaviours)
{
    return "env OMBRETTE_HOSTILE_CORE='" + behaviours + "'";
}

// A failure the tool reports: one error line and no output.
void expectOneErrorLine(const ToolResult& result, const std::string& what)
{
    EXPECT_EQ(result.exitCode, 1) << what << ": " << result.err;
    const auto errors = lines(result.err);
    ASSERT_EQ(errors.size(), 1u) << what << ": " << result.err;
    EXPECT_EQ(errors[0].rfind("aaxhost: error: ", 0), 0u) << what << ": " << errors[0];
}

struct HostileCase
{
    const char* name;
    const char* behaviours;
    bool usable;                          // params and render succeed
    const char* failingCheck;             // a check that must fail, or ""
    const char* failureReason;            // a part of its detail
    std::vector<std::string> paramsTexts; // parts of the params JSON
    const char* stateText;                // a part of the saved state's JSON, or ""
    // The checks that show the behaviour; none: the whole battery. Under Wine every check is a
    // process of its own, so a behaviour that only one part of the plug-in meets runs those alone.
    std::vector<std::string> checks;
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileCore : public testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileCore, EveryCheckEndsWithAResultAndAReason)
{
    const HostileCase& c = GetParam();
    const std::string environment = hostileEnvironment(c.behaviours);
    ToolFolder folder;

    std::vector<std::string> arguments{"validate", "--core", hostileCore(), "--timeout", "60", "--json"};
    for (const auto& check : c.checks)
        arguments.insert(arguments.end(), {"--only", check});
    const auto validation = folder.run(arguments, environment + " env -u DISPLAY");
    ASSERT_FALSE(killed(validation)) << "killed by a signal: " << validation.err;
    const auto report = nlohmann::json::parse(validation.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << validation.out << validation.err;
    ASSERT_EQ(report["checks"].size(), c.checks.empty() ? 16u : c.checks.size()) << validation.out;
    bool failed = false;
    for (const auto& check : report["checks"])
    {
        const std::string name = check["name"], result = check["result"], detail = check["detail"];
        EXPECT_TRUE(std::set<std::string>({"PASS", "WARN", "FAIL", "SKIP"}).count(result)) << name;
        EXPECT_FALSE(detail.empty()) << name << " gives a reason";
        EXPECT_EQ(detail.find("crashed"), std::string::npos) << name << ": " << detail;
        EXPECT_EQ(detail.find("exit code"), std::string::npos) << name << ": " << detail;
        failed = failed || result == "FAIL";
        if (name == c.failingCheck)
        {
            EXPECT_EQ(result, "FAIL") << name << ": " << detail;
            EXPECT_NE(detail.find(c.failureReason), std::string::npos) << name << ": " << detail;
        }
    }
    EXPECT_EQ(validation.exitCode, failed ? 1 : 0) << validation.err;
    EXPECT_EQ(report["passed"], !failed);
    EXPECT_TRUE(folder.leftovers().empty()) << "every staged bundle removed";
}

TEST_P(HostileCore, EveryCommandEndsWithAResultAndLeavesNothingBehind)
{
    const HostileCase& c = GetParam();
    const std::string environment = hostileEnvironment(c.behaviours);
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), {48000, {std::vector<float>(4800, 0.25f)}}));

    const auto params = folder.run({"params", "--core", hostileCore(), "--json"}, environment);
    ASSERT_FALSE(killed(params)) << "killed by a signal: " << params.err;
    const auto render = folder.run(
        {"render", "in.wav", "out.wav", "--core", hostileCore(), "--save-state", "out.state", "--json"},
        environment);
    ASSERT_FALSE(killed(render)) << "killed by a signal: " << render.err;
    if (c.usable)
    {
        ASSERT_EQ(params.exitCode, 0) << params.err;
        const auto table = nlohmann::json::parse(params.out, nullptr, false);
        ASSERT_FALSE(table.is_discarded()) << params.out;
        EXPECT_EQ(table["parameters"].size(), 2u) << params.out;
        for (const auto& text : c.paramsTexts)
            EXPECT_NE(params.out.find(text), std::string::npos) << text << " in " << params.out;
        ASSERT_EQ(render.exitCode, 0) << render.err;
        EXPECT_FALSE(nlohmann::json::parse(render.out, nullptr, false).is_discarded()) << render.out;
        EXPECT_FALSE(readTestAudio(folder.path("out.wav")).channels.empty());
        const auto state =
            folder.run({"state", "show", "out.state", "--core", hostileCore(), "--json"}, environment);
        ASSERT_EQ(state.exitCode, 0) << state.err;
        EXPECT_FALSE(nlohmann::json::parse(state.out, nullptr, false).is_discarded()) << state.out;
        EXPECT_NE(state.out.find(c.stateText), std::string::npos) << c.stateText << " in " << state.out;
    }
    else
    {
        expectOneErrorLine(params, "params");
        expectOneErrorLine(render, "render");
        EXPECT_NE(params.err.find(c.failureReason), std::string::npos) << params.err;
        EXPECT_EQ(params.out, "");
        EXPECT_EQ(render.out, "");
        EXPECT_EQ(folder.files(), std::vector<std::string>{"in.wav"}) << "no output file";
    }
    EXPECT_TRUE(folder.leftovers().empty()) << "every staged bundle removed";
}

INSTANTIATE_TEST_SUITE_P(
    Behaviours, HostileCore,
    testing::Values(
        // Windows-1252 texts shown as UTF-8: "°" (0xB0), "é" (0xE9), "€" (0x80, not Latin-1).
        HostileCase{"Latin1Texts",
                    "latin1-texts",
                    true,
                    "",
                    "",
                    {"Turn \u00B0", "90\u00B0", "90\u00B0 Pr\u00E9set", "\u20AC 180\u00B0"},
                    "90\u00B0 Pr\u00E9set",
                    {}},
        // Only the editor's checks open it.
        HostileCase{
            "EditorRectZero", "editor-rect=0x0", true, "", "", {}, "", {"editor", "contract-editor-size"}},
        HostileCase{"EditorRectNegative",
                    "editor-rect=-100x-50",
                    true,
                    "",
                    "",
                    {},
                    "",
                    {"editor", "contract-editor-size"}},
        HostileCase{"EditorRectHuge",
                    "editor-rect=65535x65535",
                    true,
                    "",
                    "",
                    {},
                    "",
                    {"editor", "contract-editor-size"}},
        // A core the plug-in refuses: the whole battery once, then the entry check for each other
        // function it lacks.
        HostileCase{"NullDispatcher", "null-dispatcher", false, "entry", "no dispatcher (null)", {}, "", {}},
        HostileCase{"NullSetParameter",
                    "null-set-parameter",
                    false,
                    "entry",
                    "no setParameter (null)",
                    {},
                    "",
                    {"entry"}},
        HostileCase{"NullGetParameter",
                    "null-get-parameter",
                    false,
                    "entry",
                    "no getParameter (null)",
                    {},
                    "",
                    {"entry"}},
        HostileCase{"NullProcessReplacing",
                    "null-process-replacing",
                    false,
                    "entry",
                    "no processReplacing (null)",
                    {},
                    "",
                    {"entry"}},
        // Values that are no numbers reach every check that reads them: NaN through the whole
        // battery, infinity through the checks that read values.
        HostileCase{
            "NanParameters", "nan-parameters", true, "scan", "getParameter answers no number", {}, "", {}},
        HostileCase{"InfParameters",
                    "inf-parameters",
                    true,
                    "scan",
                    "getParameter answers no number",
                    {},
                    "",
                    {"scan", "texts", "state", "contract-texts"}}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// The texts check quotes the core's longest display text: as UTF-8, inside the child's JSON.
TEST(HostileCore, TheValidatorQuotesANonUtf8TextAsUtf8)
{
    ToolFolder folder;
    const auto result = folder.run({"validate", "--core", hostileCore(), "--check", "texts", "--json"},
                                   hostileEnvironment("latin1-texts"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << result.out;
    const auto& answer = report["checks"][0];
    EXPECT_EQ(answer["result"], "PASS") << result.out;
    EXPECT_NE(answer["detail"].get<std::string>().find("\u00B0\")"), std::string::npos) << result.out;
}

struct EditorSizeCase
{
    const char* name;
    const char* rect;
    bool reportsSize; // a size of at least 1x1 (a plug-in may also clamp the others into one)
};

void PrintTo(const EditorSizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileEditorSize : public testing::TestWithParam<EditorSizeCase>
{
};

// Sizes no X window can have must not end the tool through Xlib's default error handler: the
// window is clamped and the editor check ends with a result; the screenshot is written when the
// editor gave a size, and refused with a reason when it gave none.
TEST_P(HostileEditorSize, TheWindowIsClampedAndTheToolEndsCleanly)
{
    bool display = false;
    const std::string prefix = displayPrefix(display);
    if (!display)
        GTEST_SKIP() << "no display and no xvfb-run";
    const EditorSizeCase& c = GetParam();
    const std::string environment = hostileEnvironment(std::string("editor-rect=") + c.rect) + " " + prefix;
    ToolFolder folder;

    const auto shot = folder.run(
        {"editor", "--core", hostileCore(), "--screenshot", "editor.png", "--seconds", "0.3"}, environment);
    ASSERT_FALSE(killed(shot)) << "killed by a signal: " << shot.err;
    EXPECT_EQ(shot.err.find("BadValue"), std::string::npos) << shot.err;
    // The plug-in may clamp a size no window can have into one; an editor left without a size
    // gives no screenshot.
    if (shot.exitCode == 0 || c.reportsSize)
    {
        EXPECT_EQ(shot.exitCode, 0) << shot.err;
        cairo_surface_t* image = cairo_image_surface_create_from_png(folder.path("editor.png").c_str());
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
        EXPECT_GE(cairo_image_surface_get_width(image), 1);
        EXPECT_LE(cairo_image_surface_get_width(image), 16384);
        cairo_surface_destroy(image);
    }
    else
    {
        EXPECT_EQ(shot.exitCode, 1) << shot.err;
        EXPECT_NE(shot.err.find("aaxhost: error: no screenshot: the editor reported no size"),
                  std::string::npos)
            << shot.err;
        EXPECT_TRUE(folder.files().empty()) << "no picture of nothing";
    }

    const auto check =
        folder.run({"validate", "--core", hostileCore(), "--check", "editor", "--json"}, environment);
    ASSERT_FALSE(killed(check)) << check.err;
    const auto report = nlohmann::json::parse(check.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << check.out;
    const std::string status = report["checks"][0]["result"];
    const std::string detail = report["checks"][0]["detail"];
    EXPECT_EQ(check.exitCode, status == "FAIL" ? 1 : 0) << check.err;
    if (c.reportsSize)
        EXPECT_TRUE(status == "PASS" || status == "WARN") << detail;
    else
        EXPECT_TRUE(status == "FAIL" || status == "PASS")
            << "no window size, or one the plug-in clamped: " << detail;
    EXPECT_EQ(detail.find("refused"), std::string::npos) << detail;
    EXPECT_TRUE(folder.leftovers().empty()) << "every staged bundle removed";
}

INSTANTIATE_TEST_SUITE_P(Sizes, HostileEditorSize,
                         testing::Values(EditorSizeCase{"Zero", "0x0", false},
                                         EditorSizeCase{"Negative", "-100x-50", false},
                                         EditorSizeCase{"Huge", "65535x65535", true}),
                         [](const testing::TestParamInfo<EditorSizeCase>& info)
                         { return std::string(info.param.name); });

// Each check's result and detail by name, from validate's JSON report.
std::map<std::string, std::pair<std::string, std::string>> checksOf(const ToolResult& result)
{
    std::map<std::string, std::pair<std::string, std::string>> checks;
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    if (report.is_object())
        for (const auto& check : report["checks"])
            checks[check["name"]] = {check["result"], check["detail"]};
    return checks;
}

// A core whose meter thread reports a value every 10 ms has not announced a display update: the
// plug-in's resynchronisation is every core value pushed on the host's main thread, in order.
TEST(HostileCoreTool, AMeterThreadReportingIsNoDisplayUpdate)
{
    ToolFolder folder;
    const auto result =
        folder.run({"validate", "--core", hostileCore(), "--only", "contract-display-update,state", "--json"},
                   hostileEnvironment("meter=10"));
    const auto checks = checksOf(result);
    ASSERT_EQ(checks.size(), 2u) << result.out << result.err;
    EXPECT_EQ(checks.at("contract-display-update").first, "FAIL")
        << checks.at("contract-display-update").second;
    EXPECT_NE(checks.at("state").second.find("no value could be changed through the host"), std::string::npos)
        << checks.at("state").second;
}

// A sampler's bank: 80 MiB in one chunk, which the plug-in hands out and takes back.
TEST(HostileCoreTool, ABankOfEightyMebibytesIsSavedAndRestored)
{
    ToolFolder folder;
    const std::string environment = hostileEnvironment("chunk-bytes=83886080");
    const auto saved = folder.run({"render", "--core", hostileCore(), "--seconds", "0.1",
                                   folder.path("out.wav"), "--save-state", folder.path("bank.aaxstate")},
                                  environment);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_GT(fileBytes(folder.path("bank.aaxstate")).size(), std::size_t{80} << 20);
    const auto restored = folder.run({"render", "--core", hostileCore(), "--seconds", "0.1",
                                      folder.path("again.wav"), "--load-state", folder.path("bank.aaxstate")},
                                     environment);
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    const auto params = folder.run({"params", "--core", hostileCore()}, environment);
    EXPECT_EQ(params.exitCode, 0) << params.err;
}

// Display texts holding U+FFFF, an escape sequence, CR and LF: the table's row stays one line of
// plain text, and the JUnit report stays well-formed XML.
TEST(HostileCoreTool, TextsNeitherXmlNorATerminalCarryAreShownAsReplacements)
{
    ToolFolder folder;
    const auto result = folder.run(
        {"validate", "--core", hostileCore(), "--only", "texts", "--junit", folder.path("report.xml")},
        hostileEnvironment("odd-texts"));
    EXPECT_EQ(lines(result.out).size(), 5u) << result.out;
    EXPECT_EQ(result.out.find('\x1B'), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\r'), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\xEF\xBF\xBD"), std::string::npos) << result.out;
    const std::string junit = fileContents(folder.path("report.xml"));
    EXPECT_EQ(junit.find("\xEF\xBF\xBF"), std::string::npos) << "U+FFFF is no XML character";
    EXPECT_NE(junit.find("</testsuites>"), std::string::npos) << junit;
}

// A core whose entry gives no record: entry fails with the reason, and every other check is a SKIP
// for the plug-in's one refusal, whether it reads the core itself or through the plug-in.
TEST(HostileCoreTool, ACoreWithoutARecordSkipsEveryCheckButEntryForOneReason)
{
    ToolFolder folder;
    const auto result = folder.run(
        {"validate", "--core", testFile(AAXHOST_NULL_RECORD_CORE), "--strictness-level", "3", "--json"},
        "env -u DISPLAY");
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const auto checks = checksOf(result);
    ASSERT_FALSE(checks.empty()) << result.out;
    EXPECT_EQ(checks.at("entry").first, "FAIL");
    std::set<std::string> reasons;
    for (const auto& [name, check] : checks)
        if (name != "entry" && name != "page-table")
        {
            EXPECT_EQ(check.first, "SKIP") << name << ": " << check.second;
            reasons.insert(check.second);
        }
    EXPECT_EQ(reasons.size(), 1u) << "one shared reason";
}

// A core announcing a display update every 50 ms postpones the plug-in's read-back for good: the
// check says so, in place of "never announced".
TEST(HostileCoreTool, AnnouncementsTooCloseTogetherAreNamed)
{
    ToolFolder folder;
    const auto result =
        folder.run({"validate", "--core", hostileCore(), "--check", "contract-display-update", "--json"},
                   hostileEnvironment("announce-every=50"));
    const auto checks = checksOf(result);
    ASSERT_EQ(checks.count("contract-display-update"), 1u) << result.out << result.err;
    const auto& [verdict, detail] = checks.at("contract-display-update");
    EXPECT_EQ(verdict, "FAIL") << detail;
    EXPECT_NE(detail.find("only 300 ms after the last announcement"), std::string::npos) << detail;
}

// --timeout ends a run whose core hangs, in every command that runs a core once: one error line
// naming the limit, exit code 1, and nothing left behind (the partial output, the staged bundle).
TEST(HostileCoreTool, ATimeoutEndsARunWhoseCoreHangs)
{
    ToolFolder folder;
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), {48000, {std::vector<float>(4800, 0.25f)}}));
    ASSERT_EQ(folder
                  .run({"render", "--seconds", "0.1", folder.path("demo.wav"), "--save-state",
                        folder.path("demo.aaxstate")})
                  .exitCode,
              0);
    const auto files = folder.files();
    struct Case
    {
        const char* hang;
        std::vector<std::string> arguments;
        std::string what;
    };
    const Case cases[] = {
        {"hang=process",
         {"render", folder.path("in.wav"), folder.path("out.wav"), "--plot", folder.path("p.png")},
         "the render"},
        {"hang=resume", {"params"}, "params"},
        // The state's bank chunk is read with the core named, whose entry never returns.
        {"hang=entry", {"state", "show", folder.path("demo.aaxstate")}, "state show"},
    };
    for (const auto& run : cases)
    {
        auto arguments = run.arguments;
        arguments.insert(arguments.end(), {"--core", hostileCore(), "--timeout", "2"});
        const auto result = folder.run(arguments, hostileEnvironment(run.hang));
        expectOneErrorLine(result, run.what);
        EXPECT_NE(result.err.find(run.what + " had not ended after 2 s (--timeout): the core may hang"),
                  std::string::npos)
            << result.err;
        // Windows removes no file a process still holds open (the partial output, the staged core):
        // what the tool could not remove, its guardians do once it is gone.
        for (int wait = 0; wait < 200 && !(folder.files() == files && folder.leftovers().empty()); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(folder.files(), files) << run.what;
        EXPECT_TRUE(folder.leftovers().empty()) << run.what;
    }
}

// A core that announces its first display update from its first processReplacing, as the contract
// suggests for one that sets up there: the tool plays blocks while it waits, as a host does, so the
// validator finds host values reaching it and a render's --set and automation reach it too.
TEST(HostileCoreTool, ACoreAnnouncingFromProcessReplacingIsPlayedWhileWaitedFor)
{
    ToolFolder folder;
    const std::string environment = hostileEnvironment("announce-in-process");
    const auto checks = checksOf(
        folder.run({"validate", "--core", hostileCore(), "--only", "contract-display-update,state", "--json"},
                   environment));
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks.at("contract-display-update").first, "PASS")
        << checks.at("contract-display-update").second;
    EXPECT_EQ(checks.at("state").first, "PASS") << checks.at("state").second;

    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), {48000, {std::vector<float>(24000, 0.25f)}}));
    std::ofstream(folder.path("auto.json"))
        << R"({"parameters": {"Turn": [{"time": 0, "value": 0.1}, {"time": 0.25, "value": 0.9}]}})";
    for (const auto& given : {std::vector<std::string>{"--set", "Turn=0.75"},
                              std::vector<std::string>{"--automation", folder.path("auto.json")}})
    {
        std::vector<std::string> arguments{
            "render", folder.path("in.wav"), folder.path("out.wav"), "--overwrite", "--core", hostileCore()};
        arguments.insert(arguments.end(), given.begin(), given.end());
        const auto result = folder.run(arguments, environment);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "") << given[0];
    }
}

} // namespace
