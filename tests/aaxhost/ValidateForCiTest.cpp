// aaxhost validate as CI runs it: the checks chosen by level, name and GUI; a core that hangs while
// it loads; the JUnit, JSON and output-folder reports; the harsher checks of the higher levels; the
// table's lines as checks end; seeds stated for a replay.
#include "AudioFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace
{

constexpr const char* kAmsynth = "/usr/lib/vst/amsynth_vst.so";

nlohmann::json reportOf(const ToolResult& result)
{
    return nlohmann::json::parse(result.out, nullptr, false);
}

std::vector<std::string> checkNames(const nlohmann::json& report)
{
    std::vector<std::string> names;
    if (report.is_object())
        for (const auto& check : report["checks"])
            names.push_back(check["name"]);
    return names;
}

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string hostileEnvironment(const std::string& behaviours, const std::string& marker = "")
{
    return "env OMBRETTE_HOSTILE_CORE='" + behaviours + "'" +
           (marker.empty() ? "" : " OMBRETTE_HOSTILE_HANG_MARKER='" + marker + "'");
}

// ---- A parsed XML document, through libxml2 ----------------------------------------------------

struct DocumentDeleter
{
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

std::string attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return "(none)";
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

std::string nodeName(xmlNode* node)
{
    return reinterpret_cast<const char*>(node->name);
}

std::vector<xmlNode*> children(xmlNode* node, const std::string& name)
{
    std::vector<xmlNode*> found;
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && nodeName(child) == name)
            found.push_back(child);
    return found;
}

} // namespace

struct ChoiceCase
{
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> checks; // reported, in this order
};

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ValidateChoice : public testing::TestWithParam<ChoiceCase>
{
};

// The level chooses the checks; --only runs a check whatever its level; entry, not chosen, still
// runs first (unreported) to load the core.
TEST_P(ValidateChoice, ReportsTheChosenChecksInTheirOrder)
{
    const auto& c = GetParam();
    ToolFolder folder;
    std::vector<std::string> arguments{"validate", "--json"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = folder.run(arguments, "env -u DISPLAY");
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto report = reportOf(result);
    EXPECT_EQ(checkNames(report), c.checks) << result.out;
    if (report.is_object())
    {
        EXPECT_EQ(report["totals"]["checks"], c.checks.size());
        EXPECT_EQ(report["coreIdentity"]["uniqueIDText"], "'LKoM'")
            << "the identity comes from the entry check";
    }
    EXPECT_TRUE(folder.leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateChoice,
    testing::Values(
        ChoiceCase{"LevelOne", {"--strictness-level", "1"}, {"entry", "counts", "page-table"}},
        ChoiceCase{"LevelTwoWithoutGuiAndRender",
                   {"--strictness-level", "2", "--skip-gui-tests", "--skip", "render"},
                   {"entry", "counts", "page-table", "bypass", "contract-display-update", "contract-texts",
                    "contract-processing", "contract-sound"}},
        ChoiceCase{"OnlyInTableOrder", {"--only", "bypass", "--only", "counts"}, {"counts", "bypass"}},
        ChoiceCase{"OnlyAboveTheLevel", {"--strictness-level", "1", "--only", "instances"}, {"instances"}}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// A command line the validator cannot follow is refused before anything runs (exit code 2, one
// line); an unknown check's name is answered with the names --list shows.
TEST(ValidateCommandLine, RefusesUnknownChecksAndNumbersOutOfRange)
{
    ToolFolder folder;
    const auto list = folder.run({"validate", "--list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::string listed;
    for (const auto& line : lines(list.out))
        if (line.rfind("Check ", 0) != 0)
            listed += (listed.empty() ? "" : ", ") + line.substr(0, line.find(' '));
    EXPECT_NE(listed.find("entry, counts"), std::string::npos) << list.out;

    const std::vector<std::vector<std::string>> refused{
        {"--only", "nonsense"},
        {"--skip", "nonsense"},
        {"--strictness-level", "0"},
        {"--strictness-level", "11"},
        {"--sample-rates", "44100,x"},
        {"--block-sizes", "0"},
        {"--repeat", "0"},
        {"--seed", "3", "--randomise"},
    };
    for (const auto& arguments : refused)
    {
        std::vector<std::string> command{"validate"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto result = folder.run(command);
        EXPECT_EQ(result.exitCode, 2) << arguments[0] << ": " << result.err;
        EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(result.err.rfind("aaxhost: error: ", 0), 0u) << result.err;
        if (arguments[1] == "nonsense")
        {
            EXPECT_NE(result.err.find("unknown check 'nonsense' (the checks are " + listed + ")"),
                      std::string::npos)
                << result.err;
        }
    }
}

// A run left with no check to run is an error, not a pass.
TEST(ValidateCommandLine, NoCheckLeftIsAnError)
{
    ToolFolder folder;
    const auto result = folder.run({"validate", "--only", "editor", "--skip-gui-tests"});
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_EQ(result.err,
              "aaxhost: error: no check left to run: --only, --skip and --skip-gui-tests leave out every "
              "check\n");
    EXPECT_EQ(result.out, "");
}

struct HangCase
{
    const char* name;
    std::vector<std::string> arguments;
    std::size_t reported;
};

void PrintTo(const HangCase& c, std::ostream* out)
{
    *out << c.name;
}

class ValidateLoad : public testing::TestWithParam<HangCase>
{
};

// A core that hangs in its entry costs one time limit: the entry check fails (reported even when
// not chosen) and every other check of every repetition is skipped without being run.
TEST_P(ValidateLoad, ACoreHangingInItsEntryCostsOneTimeLimit)
{
    const auto& c = GetParam();
    ToolFolder folder;
    std::vector<std::string> arguments{"validate", "--core", hostileCore(), "--timeout", "2", "--json"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = folder.run(arguments, "env -u DISPLAY OMBRETTE_HOSTILE_CORE=hang=entry");
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const auto report = reportOf(result);
    ASSERT_TRUE(report.is_object()) << result.out << result.err;
    const auto& checks = report["checks"];
    ASSERT_EQ(checks.size(), c.reported) << result.out;
    EXPECT_EQ(checks[0]["name"], "entry");
    EXPECT_EQ(checks[0]["result"], "FAIL");
    EXPECT_EQ(checks[0]["detail"], "hung: no answer within 2 s (configuration: seed 1, repetition 1)");
    for (std::size_t i = 1; i < checks.size(); ++i)
    {
        EXPECT_EQ(checks[i]["result"], "SKIP") << checks[i];
        EXPECT_EQ(checks[i]["detail"], "skipped: the core did not load (hung: no answer within 2 s "
                                       "(configuration: seed 1, repetition 1))");
        EXPECT_EQ(checks[i]["seconds"], 0.0) << "not run";
    }
    EXPECT_TRUE(report["coreIdentity"]["uniqueID"].is_null());
    EXPECT_EQ(report["totals"]["failed"], 1);
    EXPECT_TRUE(folder.leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateLoad,
    testing::Values(HangCase{"TheWholeBattery", {}, 16},
                    HangCase{"EntryNotChosen", {"--only", "render", "--only", "state"}, 3},
                    HangCase{"Repeated", {"--only", "counts", "--repeat", "3"}, 4}),
    [](const testing::TestParamInfo<HangCase>& info) { return std::string(info.param.name); });

// A core the plug-in cannot use fails entry, which is then reported also when it was not chosen:
// the chosen checks only skip, and the run must not pass for that.
TEST(ValidateLoadTest, ACoreThePlugInCannotUseFailsWithEntryNotChosen)
{
    ToolFolder folder;
    const auto result = folder.run({"validate", "--core", hostileCore(), "--only", "render", "--json"},
                                   hostileEnvironment("null-process-replacing"));
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    const auto report = reportOf(result);
    EXPECT_EQ(checkNames(report), (std::vector<std::string>{"entry", "render"})) << result.out;
    if (checkNames(report).size() == 2)
    {
        EXPECT_EQ(report["checks"][0]["result"], "FAIL");
        EXPECT_EQ(report["checks"][1]["result"], "SKIP");
        EXPECT_NE(report["checks"][1]["detail"].get<std::string>().find("no processReplacing"),
                  std::string::npos);
    }
}

// One run over a core that crashes in processReplacing and hangs in effSetChunk: those checks fail
// and the others keep their own verdicts, reported three ways: the JUnit file as CI servers read it
// (parsed here), the JSON, and a log per check. The time limit leaves the display-update check,
// which waits 3 s for an announcement this core never makes, a margin on a busy machine.
// The core's file name holds XML's special characters, which the report must escape, and a control
// character, which XML cannot hold even escaped (on Linux: a Windows name holds only & and ').
TEST(ValidateReports, JUnitJsonAndLogsOfACoreThatCrashesAndHangs)
{
    ToolFolder folder;
    const std::string fileName = windowsTool() ? "a&b'c.dll" : "a<b>&\"c'\x01.so";
    const std::string core = folder.path(fileName);
    fs::copy_file(faultyCore(), core);
    const auto result = folder.run({"validate", "--core", core, "--timeout", "10", "--json", "--junit",
                                    folder.path("report.xml"), "--output-dir", folder.path("logs")},
                                   "env -u DISPLAY");
    EXPECT_EQ(result.exitCode, 1) << result.err;

    const auto report = reportOf(result);
    ASSERT_TRUE(report.is_object()) << result.out;
    EXPECT_EQ(report["totals"],
              nlohmann::json({{"checks", 16}, {"passed", 6}, {"warned", 0}, {"failed", 7}, {"skipped", 3}}));
    std::map<std::string, std::string> results;
    for (const auto& check : report["checks"])
        results[check["name"].get<std::string>()] = check["result"].get<std::string>();
    const std::map<std::string, std::string> expected{
        {"entry", "PASS"},
        {"counts", "PASS"},
        // The core runs in a bundle of its own (--core): the bundle's page table is not its.
        {"page-table", "SKIP"},
        {"scan", "PASS"},
        {"texts", "PASS"},
        {"render", "FAIL"},
        {"bypass", "PASS"},
        {"state", "FAIL"},
        {"lifecycle", "FAIL"},
        {"editor", "SKIP"},
        // It never announces a display update, crashes in processReplacing and hangs in effSetChunk.
        {"contract-display-update", "FAIL"},
        {"contract-texts", "PASS"},
        {"contract-processing", "FAIL"},
        {"contract-sound", "FAIL"},
        {"contract-state", "FAIL"},
        {"contract-editor-size", "SKIP"},
    };
    EXPECT_EQ(results, expected) << result.out;
    EXPECT_EQ(report["coreIdentity"]["file"], core);
    EXPECT_TRUE(report["coreIdentity"]["uniqueID"].is_number());
    EXPECT_EQ(report["toolVersion"], "1.0.0");

    const Document document(xmlReadFile(folder.path("report.xml").c_str(), nullptr, XML_PARSE_NONET));
    ASSERT_NE(document, nullptr) << fileText(folder.path("report.xml"));
    xmlNode* root = xmlDocGetRootElement(document.get());
    ASSERT_EQ(nodeName(root), "testsuites");
    const auto suites = children(root, "testsuite");
    ASSERT_EQ(suites.size(), 1u);
    xmlNode* suite = suites[0];
    EXPECT_EQ(attribute(suite, "name"),
              "aaxhost validate " + folder.path(windowsTool() ? fileName : "a<b>&\"c'\xEF\xBF\xBD.so"));
    for (const char* node : {"tests", "failures", "errors", "skipped"})
        EXPECT_EQ(attribute(suite, node), attribute(root, node)) << node;
    EXPECT_EQ(attribute(suite, "tests"), "16");
    EXPECT_EQ(attribute(suite, "failures"), "7");
    EXPECT_EQ(attribute(suite, "errors"), "0");
    EXPECT_EQ(attribute(suite, "skipped"), "3");
    EXPECT_GT(std::stod(attribute(suite, "time")), 0.0);
    const auto cases = children(suite, "testcase");
    ASSERT_EQ(cases.size(), 16u);
    for (xmlNode* testCase : cases)
    {
        const std::string name = attribute(testCase, "name");
        EXPECT_EQ(attribute(testCase, "classname"), "aaxhost.validate");
        EXPECT_GE(std::stod(attribute(testCase, "time")), 0.0);
        EXPECT_EQ(children(testCase, "system-out").size(), 1u) << name;
        const auto failures = children(testCase, "failure");
        const bool fails = name == "render" || name == "state" || name == "lifecycle" ||
                           name == "contract-display-update" || name == "contract-processing" ||
                           name == "contract-sound" || name == "contract-state";
        EXPECT_EQ(failures.size(), fails ? 1u : 0u) << name;
        EXPECT_EQ(children(testCase, "skipped").size(),
                  name == "editor" || name == "contract-editor-size" || name == "page-table" ? 1u : 0u)
            << name;
        if (name == "render")
        {
            EXPECT_NE(attribute(failures[0], "message").find(wildWriteCrash()), std::string::npos);
            // Its first configuration, which it crashed in.
            EXPECT_NE(attribute(failures[0], "message")
                          .find("(configuration: 44100 Hz, mono, blocks of 1; seed 1, repetition 1)"),
                      std::string::npos)
                << attribute(failures[0], "message");
        }
        if (name == "state")
        {
            EXPECT_NE(attribute(failures[0], "message").find("hung: no answer within 10 s (configuration: "),
                      std::string::npos);
        }
        // Each check's log, also for those that passed.
        const std::string log = fileText(folder.path("logs/" + name + ".log"));
        EXPECT_EQ(log.rfind(name + " (", 0), 0u) << name << ": " << log;
    }
    EXPECT_NE(fileText(folder.path("logs/render.log")).find(wildWriteCrash()), std::string::npos);
    EXPECT_TRUE(folder.leftovers().empty());
}

// A failing render leaves its audio in the output folder, as the check rendered it; a passing one
// leaves its log alone.
TEST(ValidateReports, AFailingRenderLeavesItsAudio)
{
    ToolFolder folder;
    const auto result = folder.run({"validate", "--core", hostileCore(), "--only", "render", "--only",
                                    "bypass", "--output-dir", folder.path("out")},
                                   hostileEnvironment("nan-output=100"));
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder.path("out")))
        kept.push_back(entry.path().filename().string());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"bypass.log", "render-output.wav", "render.log"}));
    const TestAudio audio = readTestAudio(folder.path("out/render-output.wav"));
    ASSERT_FALSE(audio.channels.empty());
    ASSERT_GT(audio.channels[0].size(), 100u);
    EXPECT_TRUE(std::isfinite(audio.channels[0][99]));
    EXPECT_TRUE(std::isnan(audio.channels[0][100]));
}

// The harsher checks pass over sound cores at the highest level: the demo core the build bundles,
// the test core, and amsynth, a real third-party synthesizer.
TEST(ValidateStrict, SoundCoresPassTheHarshestLevel)
{
    std::vector<std::string> cores{"", testCore()};
    if (linuxCoreUsable(kAmsynth))
        cores.push_back(kAmsynth);
    for (const auto& core : cores)
    {
        ToolFolder folder;
        std::vector<std::string> arguments{"validate", "--json", "--strictness-level", "10"};
        if (!core.empty())
            arguments.insert(arguments.end(), {"--core", core});
        for (const char* check :
             {"denormals", "automation", "fuzz-state", "state-mid-render", "rate-block-changes", "instances"})
            arguments.insert(arguments.end(), {"--only", check});
        const auto result = folder.run(arguments);
        EXPECT_EQ(result.exitCode, 0) << core << ": " << result.out << result.err;
        const auto report = reportOf(result);
        ASSERT_TRUE(report.is_object()) << result.out;
        EXPECT_EQ(report["totals"]["checks"], 6);
        for (const auto& check : report["checks"])
            EXPECT_NE(check["result"], "FAIL") << core << ": " << check;
    }
}

// On a terminal or not, each check's line is written when the check ends: a check that still runs
// finds the lines of those before it already out. Interrupted there, the run leaves no report and
// no log: they are written only when the run ends.
TEST(ValidateTable, EachLineIsOutWhenItsCheckEndsAndReportsWaitForTheEnd)
{
    ToolFolder folder;
    const std::string marker = folder.path("hanging");
    fs::create_directory(folder.path("logs"));
    auto tool = folder.start({"validate", "--core", hostileCore(), "--only", "counts", "--only", "state",
                              "--junit", folder.path("report.xml"), "--output-dir", folder.path("logs")},
                             hostileEnvironment("hang=get-chunk", marker));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (fileText(marker).empty() && !tool.waitFor(0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(fileText(marker).empty()) << "the core never hung: " << tool.result().err;
    const auto text = lines(fileText(folder.path("stdout")));
    ASSERT_EQ(text.size(), 4u) << fileText(folder.path("stdout"));
    EXPECT_EQ(text[1], "Seed 1, strictness level 5");
    EXPECT_NE(text[3].find("Counts and flags sane"), std::string::npos) << text[3];
    EXPECT_NE(text[3].find("PASS"), std::string::npos) << text[3];
    if (!tool.terminate())
        GTEST_SKIP() << "the lines are out; this system has no SIGTERM to stop the run with";
    ASSERT_TRUE(tool.waitFor(20));
    EXPECT_EQ(tool.result().exitCode, 143) << tool.result().err;
    EXPECT_FALSE(fs::exists(folder.path("report.xml")));
    EXPECT_TRUE(fs::is_empty(folder.path("logs")));
}

// The seed of every repetition is stated, so that a failure can be replayed with --seed; a
// random seed is stated like any other.
TEST(ValidateSeeds, AreStatedForAReplay)
{
    ToolFolder folder;
    const auto repeated =
        reportOf(folder.run({"validate", "--json", "--only", "counts", "--seed", "7", "--repeat", "2"}));
    ASSERT_TRUE(repeated.is_object());
    EXPECT_EQ(repeated["seed"], 7);
    ASSERT_EQ(repeated["checks"].size(), 2u);
    EXPECT_EQ(repeated["checks"][0]["seed"], 7);
    EXPECT_EQ(repeated["checks"][1]["seed"], 8);
    EXPECT_EQ(repeated["checks"][1]["repetition"], 2);

    const auto randomised = folder.run({"validate", "--only", "counts", "--randomise"});
    EXPECT_EQ(randomised.exitCode, 0) << randomised.err;
    const auto text = lines(randomised.out);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text[1].rfind("Seed ", 0), 0u) << text[1];
}
