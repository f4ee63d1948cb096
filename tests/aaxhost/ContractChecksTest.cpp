// aaxhost validate's checks of the core's contract: each rule a core breaks is reported with the
// section of docs/core-contract.md it breaks, over small cores made to break one rule each and
// over Debian's real cores.
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace
{

// One check's entry in the JSON report. The tests compare result with the words PASS, WARN, FAIL
// and SKIP, and search detail for the pointer to the contract.
struct Outcome
{
    std::string result;
    std::string detail;
};

// Turns a run's JSON report into a map from check name to outcome. Output that is not JSON gives
// an empty map and no exception, so callers must assert that their check is there before using it.
// The map sorts by name and does not keep the report's order.
std::map<std::string, Outcome> outcomesOf(const ToolResult& run)
{
    std::map<std::string, Outcome> outcomes;
    const auto report = nlohmann::json::parse(run.out, nullptr, false);
    if (report.is_discarded())
        return outcomes;
    for (const auto& check : report["checks"])
        outcomes[check["name"].get<std::string>()] = {check["result"], check["detail"]};
    return outcomes;
}

// The anchors of the contract's sections, as a Markdown renderer makes them from "## " headings.
std::set<std::string> contractSections()
{
    std::set<std::string> anchors;
    // If the document cannot be opened, the loop reads nothing and the set stays empty. Each
    // section looked up then counts as missing, so the tests fail and do not pass unnoticed.
    std::ifstream doc(testFile(AAXHOST_CONTRACT_DOC));
    std::string line;
    while (std::getline(doc, line))
    {
        // The space in the prefix matters: it leaves out "# " titles and "### " subheadings.
        if (line.rfind("## ", 0) != 0)
            continue;
        std::string anchor;
        // Letters and digits are kept in lower case, spaces and hyphens become hyphens, and other
        // characters are dropped: "## Making sound" would give making-sound. The casts are needed
        // because the character functions are undefined for negative char values.
        for (char c : line.substr(3))
            if (std::isalnum(static_cast<unsigned char>(c)))
                anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            else if (c == ' ' || c == '-')
                anchor += '-';
        anchors.insert(anchor);
    }
    return anchors;
}

// A warning or failure names a section that the contract has.
void expectSectionNamed(const std::string& detail, const std::string& section)
{
    // The closing bracket is part of the search, so a pointer to a longer section name that merely
    // starts with this one does not match.
    const std::string pointer = "(docs/core-contract.md#" + section + ")";
    EXPECT_NE(detail.find(pointer), std::string::npos) << detail;
    // Checked against the document's own headings, so renaming a heading breaks the test even
    // while the tool and the case still agree with each other.
    EXPECT_TRUE(contractSections().count(section)) << "docs/core-contract.md has no section #" << section;
}

struct RuleCase
{
    const char* name;
    // A function and not a path, so the core is looked up when the test runs, not while the list
    // of cases is being built.
    std::string (*core)();
    // Placed between single quotes in a command prefix, so it must not contain one. Several
    // behaviours are separated by commas, as in "announce,gain-from-turn"; an empty string still
    // sets the variable, to nothing.
    const char* behaviours; // OMBRETTE_HOSTILE_CORE
    const char* check;
    const char* result;
    const char* section; // empty for a pass
    bool needsDisplay;
};

void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ContractRule : public testing::TestWithParam<RuleCase>
{
};

} // namespace

TEST_P(ContractRule, IsReportedWithTheSectionItBreaks)
{
    const auto& c = GetParam();
    bool display = false;
    // Cases that need no display run with DISPLAY removed, so they behave alike on a desktop and
    // on a machine without a screen.
    std::string prefix = "env -u DISPLAY";
    if (c.needsDisplay)
    {
        prefix = displayPrefix(display);
        if (!display)
            GTEST_SKIP() << "no display and no xvfb-run";
    }
    ToolFolder folder;
    // The two env commands chain: the first sets the behaviours and starts the second command,
    // which removes or provides the display for the tool.
    const auto run = folder.run({"validate", "--core", c.core(), "--check", c.check, "--json"},
                                std::string("env OMBRETTE_HOSTILE_CORE='") + c.behaviours + "' " + prefix);
    const auto outcomes = outcomesOf(run);
    // Fatal, because at() on the next line throws when the check is absent from the report.
    ASSERT_EQ(outcomes.count(c.check), 1u) << run.out << run.err;
    const Outcome& outcome = outcomes.at(c.check);
    EXPECT_EQ(outcome.result, c.result) << outcome.detail;
    // Only FAIL makes the exit code 1. A WARN, as for ChunkIgnored, is reported with its section
    // but leaves the code at 0.
    EXPECT_EQ(run.exitCode, std::string(c.result) == "FAIL" ? 1 : 0) << run.err;
    if (*c.section != '\0')
        expectSectionNamed(outcome.detail, c.section);
    else
        EXPECT_EQ(outcome.detail.find("core-contract.md"), std::string::npos) << outcome.detail;
}

// Most checks appear with both a core that breaks the rule and one that keeps it, often the same
// core with other behaviours. For contract-sound, "announce" alone fails and
// "announce,gain-from-turn" passes, so the difference lies in that one added behaviour.
INSTANTIATE_TEST_SUITE_P(
    Checks, ContractRule,
    testing::Values(
        RuleCase{"NoDisplayUpdate", heldBackCore, "", "contract-display-update", "FAIL",
                 "host-values-held-back", false},
        RuleCase{"AudioPassedThrough", hostileCore, "", "contract-processing", "FAIL", "no-effopen", false},
        RuleCase{"AudioProcessed", hostileCore, "gain=0.5", "contract-processing", "PASS", "", false},
        RuleCase{"OneTextAtEveryValue", hostileCore, "fixed-texts", "contract-texts", "FAIL", "display-texts",
                 false},
        RuleCase{"TextsFollowValues", hostileCore, "", "contract-texts", "PASS", "", false},
        RuleCase{"EffectActingAtItsDefaults", hostileCore, "gain=0.5", "contract-sound", "PASS", "", false},
        RuleCase{"EffectActingAtSomeValue", hostileCore, "announce,gain-from-turn", "contract-sound", "PASS",
                 "", false},
        RuleCase{"EffectActingOnNothing", hostileCore, "announce", "contract-sound", "FAIL", "making-sound",
                 false},
        RuleCase{"EffectWithoutHostValues", hostileCore, "", "contract-sound", "FAIL", "making-sound", false},
        RuleCase{"InstrumentSounding", hostileCore, "instrument,drone", "contract-sound", "PASS", "", false},
        RuleCase{"InstrumentSilent", hostileCore, "instrument", "contract-sound", "FAIL", "making-sound",
                 false},
        RuleCase{"ChunkIgnored", hostileCore, "forgetful-chunk", "contract-state", "WARN",
                 "saving-and-restoring-state", false},
        RuleCase{"DumpOnItsSecondProgram", hostileCore, "", "contract-state", "PASS", "", false},
        RuleCase{"ChunkWithHeldBackValues", quietChunkCore, "", "contract-state", "PASS", "", false},
        RuleCase{"EditorWithoutRectangle", hostileCore, "editor-without-rect", "contract-editor-size", "FAIL",
                 "editor", true},
        RuleCase{"EditorWithAnEmptyRectangle", hostileCore, "editor-rect=0x0", "contract-editor-size", "WARN",
                 "editor", true},
        RuleCase{"EditorWithSize", hostileCore, "editor-rect=300x200", "contract-editor-size", "PASS", "",
                 true}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Debian's cores, written for ordinary VST 2.4 hosts, each break rules of the contract: amsynth
// never announces a display update; a DPF core sets up its processing and its texts only on
// effOpen, and its editor has no size before that.
TEST(ContractOfRealCores, EachRuleBrokenIsNamed)
{
    struct RealCore
    {
        const char* path;
        const char* package;
        // Lists only the broken rules. A contract check that is not named here is expected to pass
        // or be skipped, so a newly broken rule fails the test.
        std::map<std::string, std::string> broken; // check: section
    };
    const RealCore cores[] = {
        {"/usr/lib/vst/amsynth_vst.so", "amsynth", {{"contract-display-update", "host-values-held-back"}}},
        {"/usr/lib/vst/3BandEQ-vst.so",
         "dpf-plugins-vst",
         {{"contract-display-update", "host-values-held-back"},
          {"contract-texts", "display-texts"},
          {"contract-processing", "no-effopen"},
          {"contract-sound", "making-sound"},
          {"contract-editor-size", "editor"}}},
    };
    bool display = false;
    const std::string prefix = displayPrefix(display);
    for (const auto& core : cores)
    {
        SCOPED_TRACE(core.path);
        // Moves on to the next core with continue, since GTEST_SKIP would leave the whole test and
        // the other core would go unchecked.
        if (!linuxCoreUsable(core.path))
        {
            std::cout << core.path << " is not installed (Debian package " << core.package << "): skipped\n";
            continue;
        }
        ToolFolder folder;
        const auto run =
            folder.run({"validate", "--core", core.path, "--json"}, display ? prefix : "env -u DISPLAY");
        const auto outcomes = outcomesOf(run);
        ASSERT_FALSE(outcomes.empty()) << run.out << run.err;
        for (const auto& [check, outcome] : outcomes)
        {
            // No check is selected on the command line, so the report also holds checks outside
            // the contract. They are passed over, and the exit code is not asserted.
            if (check.rfind("contract-", 0) != 0)
                continue;
            const auto broken = core.broken.find(check);
            if (broken == core.broken.end())
            {
                EXPECT_TRUE(outcome.result == "PASS" || outcome.result == "SKIP")
                    << check << ": " << outcome.detail;
                continue;
            }
            // Has to come before the general rule below, which would take SKIP as "not PASS" and
            // then look for a section in its detail.
            if (check == "contract-editor-size" && !display)
            {
                EXPECT_EQ(outcome.result, "SKIP") << outcome.detail;
                continue;
            }
            // WARN and FAIL are both accepted here; what is fixed is that the detail names the
            // expected section.
            EXPECT_NE(outcome.result, "PASS") << check << ": " << outcome.detail;
            expectSectionNamed(outcome.detail, broken->second);
        }
    }
}
