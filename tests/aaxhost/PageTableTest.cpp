// The bundle's page table: `aaxhost page-table` writes it from the core the plug-in runs over, and
// `validate` fails a bundle whose page table names a parameter the plug-in lacks there or misses one.
#include "aaxhost/session/PageTable.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{

// Holds the tool to its page table from both ends, writing and checking. One parameterised suite
// runs `page-table` and compares the ids read back from the file with the expected list. The other
// copies the built bundle, swaps in a table made by controls() or a literal, and reads the verdict
// from the JSON of `validate`. Each test works in a ToolFolder of its own, so the build's bundle
// is only read and the cases do not depend on one another.
struct WrittenTable
{
    const char* name;
    // A function rather than a path, so that the core is asked for when the case runs and not when
    // the case list is built.
    std::string (*core)(); // null: the bundle's own (the demo core)
    // Handed to run() beside the arguments; the hostile case uses it to set an environment
    // variable through env.
    const char* prefix;
    std::vector<std::string> ids;
};

class PageTableWriting : public testing::TestWithParam<WrittenTable>
{
};

TEST_P(PageTableWriting, NamesTheBypassAndEveryParameterOfTheCoreOnce)
{
    ToolFolder folder;
    std::vector<std::string> arguments{"page-table", folder.path("table.xml")};
    if (GetParam().core != nullptr)
        arguments.insert(arguments.end(), {"--core", GetParam().core()});
    const auto result = folder.run(arguments, GetParam().prefix);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Whole lists are compared, so an id that is repeated or out of order fails just as a missing
    // one does.
    EXPECT_EQ(aaxtool::pageTableParameters(folder.path("table.xml")), GetParam().ids);
    EXPECT_TRUE(folder.leftovers().empty());
}

// The hostile core names its parameters in bytes that are not UTF-8: the table stays well-formed.
INSTANTIATE_TEST_SUITE_P(
    Cores, PageTableWriting,
    testing::Values(
        WrittenTable{"DemoCore", nullptr, "", {"MasterBypassID", "0", "1", "2", "3", "4", "5", "6", "7"}},
        WrittenTable{"OneParameter", simpleCore, "", {"MasterBypassID", "0"}},
        WrittenTable{"TextsThatAreNotUtf8",
                     hostileCore,
                     "env OMBRETTE_HOSTILE_CORE=latin1-texts",
                     {"MasterBypassID", "0"}}),
    [](const testing::TestParamInfo<WrittenTable>& info) { return std::string(info.param.name); });

// A copy of the build's bundle in the test's folder, whose page table a case replaces.
std::string copiedBundle(const ToolFolder& folder)
{
    // The first parent_path() drops the program's name, the second its folder: /b/tools/aaxhost
    // leads to /b/Plug-Ins.
    const fs::path built =
        fs::path(toolProgram()).parent_path().parent_path() / "Plug-Ins" / "LKH Ombrette.aaxplugin";
    const fs::path copy = fs::path(folder.path("Plug-Ins")) / "LKH Ombrette.aaxplugin";
    // The recursive copy creates the bundle's own folder but not the folders above it, so these
    // must exist first.
    fs::create_directories(copy.parent_path());
    fs::copy(built, copy, fs::copy_options::recursive);
    return copy.string();
}

// Ids are kept in the order given, duplicates included, and go in unescaped, so they must hold no
// XML special characters.
std::string controls(const std::vector<std::string>& ids)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PageTable plugIn=\"LKH Ombrette\">\n  <Page "
        "number=\"1\" name=\"Main\">\n";
    for (const auto& id : ids)
        text += "    <Control parameter=\"" + id + "\" name=\"x\"/>\n";
    return text + "  </Page>\n</PageTable>\n";
}

struct BundleTable
{
    const char* name;
    const char* content; // null: the table the build wrote; empty: no table
    // Also settles the exit code expected: 1 for FAIL, 0 otherwise.
    const char* result;
    const char* detail; // a part of the check's detail
};

class PageTableCheck : public testing::TestWithParam<BundleTable>
{
};

TEST_P(PageTableCheck, FollowsTheCoreOrFails)
{
    ToolFolder folder;
    const std::string bundle = copiedBundle(folder);
    const fs::path table = fs::path(bundle) / "Contents" / "Resources" / "LKH Ombrette.dpm.xml";
    if (GetParam().content != nullptr)
    {
        fs::remove(table);
        // The stream is a temporary, closed at the end of its statement, so the text is on disk
        // before the tool reads it.
        if (*GetParam().content != '\0')
            std::ofstream(table, std::ios::binary) << GetParam().content;
    }
    // With one check selected, the exit code reflects the page table alone.
    const auto result = folder.run({"validate", "--bundle", bundle, "--only", "page-table", "--json"});
    // The false makes bad JSON a discarded value instead of an exception, so the assertion can
    // print what the tool wrote.
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << result.out << result.err;
    ASSERT_EQ(report["checks"].size(), 1u) << result.out;
    const auto& check = report["checks"][0];
    EXPECT_EQ(check["result"], GetParam().result) << check["detail"];
    EXPECT_NE(check["detail"].get<std::string>().find(GetParam().detail), std::string::npos)
        << check["detail"];
    EXPECT_EQ(result.exitCode, std::string(GetParam().result) == "FAIL" ? 1 : 0) << result.err;
}

// The cases keep bare c_str() pointers, so these strings must outlive them; a temporary from
// controls() in the case list would dangle.
const std::string kAllDemo = controls({"MasterBypassID", "0", "1", "2", "3", "4", "5", "6", "7"});
const std::string kMissing = controls({"MasterBypassID", "0", "1", "2", "4", "5", "6", "7"});
const std::string kForeign = controls({"MasterBypassID", "0", "1", "2", "3", "4", "5", "6", "7", "8", "40"});
// No id is missing or foreign here, which leaves the second 3 as the sole reason to fail.
const std::string kTwice = controls({"MasterBypassID", "0", "1", "2", "3", "3", "4", "5", "6", "7"});

INSTANTIATE_TEST_SUITE_P(
    Tables, PageTableCheck,
    testing::Values(BundleTable{"AsTheBuildWroteIt", nullptr, "PASS", "the core's 8 parameters, each once"},
                    BundleTable{"WrittenByHand", kAllDemo.c_str(), "PASS", "each once"},
                    BundleTable{"MissingOne", kMissing.c_str(), "FAIL",
                                "it misses parameters the plug-in has: 3"},
                    BundleTable{"NamingOnesTheCoreLacks", kForeign.c_str(), "FAIL",
                                "does not have over this core: 8, 40"},
                    BundleTable{"NamingOneTwice", kTwice.c_str(), "FAIL", "more than once: 3"},
                    BundleTable{"NotWellFormed", "<PageTable><Page>", "FAIL", "is not well-formed XML"},
                    BundleTable{"Missing", "", "FAIL", "there is no page table at"}),
    [](const testing::TestParamInfo<BundleTable>& info) { return std::string(info.param.name); });

// A plain TEST takes no BundleTable; exit code 0 shows that a skipped check does not count as a
// failure.
TEST(PageTableCheck, IsSkippedForACoreRunInABundleOfItsOwn)
{
    ToolFolder folder;
    const auto result = folder.run({"validate", "--core", simpleCore(), "--only", "page-table", "--json"});
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << result.out << result.err;
    EXPECT_EQ(report["checks"][0]["result"], "SKIP");
    EXPECT_EQ(result.exitCode, 0);
}

} // namespace
