// aaxhost validate: the battery over our own cores, over real ones, and over a core that crashes
// and hangs, which must fail those checks alone without taking the validator down.
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

namespace
{

// Each check's result by name, from the JSON report.
std::map<std::string, std::string> resultsOf(const ToolResult& result)
{
    std::map<std::string, std::string> results;
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    if (report.is_discarded())
        return results;
    for (const auto& check : report["checks"])
        results[check["name"].get<std::string>()] = check["result"].get<std::string>();
    return results;
}

} // namespace

TEST(Validate, TheDemoCorePassesEveryCheck)
{
    bool display = false;
    const std::string prefix = displayPrefix(display);
    ToolFolder folder;
    const auto result = folder.run({"validate", "--json"}, display ? prefix : "");
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto results = resultsOf(result);
    ASSERT_EQ(results.size(), 16u) << result.out;
    for (const auto& [name, outcome] : results)
        EXPECT_EQ(outcome, (name == "editor" || name == "contract-editor-size") && !display ? "SKIP" : "PASS")
            << name;
    EXPECT_TRUE(folder.leftovers().empty()) << "every staged bundle removed";
}

TEST(Validate, TableAndExitCodeForAThirdPartyCore)
{
    const std::string mverb = "/usr/lib/vst/MVerb-vst.so";
    if (!linuxCoreUsable(mverb))
        GTEST_SKIP() << mverb
                     << " is not installed (Debian package dpf-plugins-vst), or not usable on this system";
    ToolFolder folder;
    // Without a display the editor check is skipped (unopened, this core's editor has no size).
    // A DPF core sets up its processing and texts only when a host opens it, which this plug-in
    // never does: a plug-in that would do nothing in a host fails.
    const auto result = folder.run({"validate", "--core", mverb}, "env -u DISPLAY");
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    const auto text = lines(result.out);
    ASSERT_EQ(text.size(), 20u) << result.out;
    EXPECT_EQ(text[0], "Validating " + mverb);
    EXPECT_EQ(text[1], "Seed 1, strictness level 5");
    EXPECT_NE(text[5].find("SKIP"), std::string::npos) << "no page table of its own: " << text[5];
    EXPECT_NE(text[6].find("WARN"), std::string::npos) << "no display texts: " << text[6];
    EXPECT_EQ(text.back().rfind("Validation failed: ", 0), 0u) << text.back();
    EXPECT_NE(text.back().find(" FAIL, "), std::string::npos) << text.back();
}

TEST(Validate, UnknownCheckAndBadTimeoutAreRefused)
{
    ToolFolder folder;
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"validate", "--check", "nonsense"},
                                                                       {"validate", "--timeout", "0"}})
    {
        // Values the command line cannot accept.
        const auto result = folder.run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(result.err.rfind("aaxhost: error: ", 0), 0u) << result.err;
    }
}

namespace
{

struct NonNumberCase
{
    const char* name;
    const char* behaviours; // OMBRETTE_HOSTILE_CORE
    const char* check;
    const char* named;    // a part of the failure's detail
    const char* misnomer; // what the detail must not call it
};

void PrintTo(const NonNumberCase& c, std::ostream* out)
{
    *out << c.name;
}

class NonNumbers : public testing::TestWithParam<NonNumberCase>
{
};

} // namespace

// NaN equals nothing, not even itself, and the plug-in shows a NaN parameter value as a number: a
// check names such a value as what it is, with the first sample's channel and frame.
TEST_P(NonNumbers, AreNamedAsSuchWhereTheyAppear)
{
    const auto& c = GetParam();
    ToolFolder folder;
    const auto result = folder.run({"validate", "--core", hostileCore(), "--check", c.check, "--json"},
                                   std::string("env OMBRETTE_HOSTILE_CORE='") + c.behaviours + "'");
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << result.out;
    const auto& answer = report["checks"][0];
    const std::string detail = answer["detail"];
    EXPECT_EQ(answer["result"], "FAIL") << detail;
    EXPECT_NE(detail.find(c.named), std::string::npos) << detail;
    if (*c.misnomer != '\0')
    {
        EXPECT_EQ(detail.find(c.misnomer), std::string::npos) << detail;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, NonNumbers,
    testing::Values(
        NonNumberCase{"NanRender", "nan-output=100", "render", "NaN at channel 1, frame 100", ""},
        NonNumberCase{"InfRender", "inf-output=100", "render", "+Inf at channel 1, frame 100", ""},
        // The core announces on resume: a core that does not is played while the check waits for
        // it, and its frames are then counted from those blocks.
        NonNumberCase{"NanState", "nan-output=100,announce", "state",
                      "the saved instance's output holds NaN at channel 1, frame 100", "renders differently"},
        NonNumberCase{"NanLifecycle", "nan-output=100", "lifecycle",
                      "instance 1's output holds NaN at channel 1, frame 100", ""},
        NonNumberCase{"NanAfterTheScan", "nan-after-set", "scan", "0 (NaN after the scan)", "values differ"},
        NonNumberCase{"NanDenormals", "nan-output=100", "denormals",
                      "the output holds NaN at channel 1, frame 100", ""},
        NonNumberCase{"NanAutomation", "nan-output=100,announce", "automation", "NaN at channel 1, frame 100",
                      ""},
        NonNumberCase{"NanMidRenderState", "nan-output=100,announce", "state-mid-render",
                      "NaN at channel 1, frame 100", ""},
        NonNumberCase{"NanRateBlockChanges", "nan-output=100", "rate-block-changes",
                      "NaN at channel 1, frame 100", ""},
        NonNumberCase{"NanInstances", "nan-output=100", "instances",
                      "instance 1's output holds NaN at channel 1, frame 100", "differs"}),
    [](const testing::TestParamInfo<NonNumberCase>& info) { return std::string(info.param.name); });

// A WARN passes the run unless --warnings-as-errors makes it fail; the last line counts the results.
TEST(Validate, WarningsFailTheRunOnlyWhenAsked)
{
    ToolFolder folder;
    // The demo core hands denormal input on: the denormals check warns.
    const auto plain = folder.run({"validate", "--only", "denormals"});
    EXPECT_EQ(plain.exitCode, 0) << plain.out << plain.err;
    EXPECT_EQ(lines(plain.out).back(), "Validation passed: 0 PASS, 1 WARN, 0 FAIL, 0 SKIP.") << plain.out;
    const auto strict = folder.run({"validate", "--only", "denormals", "--warnings-as-errors", "--json"});
    EXPECT_EQ(strict.exitCode, 1) << strict.out << strict.err;
    const auto report = nlohmann::json::parse(strict.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << strict.out;
    EXPECT_EQ(report["passed"], false);
    EXPECT_EQ(report["warningsAsErrors"], true);
    const auto table = folder.run({"validate", "--only", "denormals", "--warnings-as-errors"});
    EXPECT_EQ(lines(table.out).back(),
              "Validation failed (warnings as errors): 0 PASS, 1 WARN, 0 FAIL, 0 SKIP.");
}
