// The files a command writes: an output that names an input or another output is refused before
// anything runs, whichever way the path reaches the file, and a command's outputs are put in place
// together or not at all.
#include "AudioFiles.h"
#include "ToolRun.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/OutputSet.h"
#include "demo_core/Signals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace
{

// Reads in binary, so sizes, hashes and magic bytes are those on disk. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are on disk before the next step runs a tool or reads them back. Missing parent
// folders are not created.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Every entry under `root` (links not followed): a file's size and a hash of its bytes, a link's
// target.
std::map<std::string, std::string> snapshot(const std::string& root)
{
    // Sorted by name, so comparing two snapshots does not depend on the order in which the
    // directory is walked.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const auto name = fs::relative(entry.path(), root).string();
        // rfind from position 0 is a prefix test: `tmp` and what lies below it, such as tmp/x, are
        // skipped along with the captured output, so a run may change these without failing the
        // comparison.
        if (name == "stdout" || name == "stderr" || name.rfind("tmp", 0) == 0)
            continue;
        // The link test has to come first: is_regular_file() follows links and would take a link
        // to a file for the file itself.
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
        {
            // The hash catches a rewrite that keeps the length. std::hash is stable only within
            // one process, which is enough here, as both snapshots are taken by the same test.
            const std::string bytes = contents(entry.path().string());
            files[name] = std::to_string(bytes.size()) + " bytes, hash " +
                          std::to_string(std::hash<std::string>{}(bytes));
        }
        else
            files[name] = "folder";
    }
    return files;
}

struct ClashCase
{
    const char* name;
    std::vector<std::string> arguments;
    // The test looks for this text followed by " name the same file". The --output-dir row gives
    // the two paths as well, since several inputs share one option there.
    std::string options;  // the two options the error names
    bool symlink = false; // the case needs a symbolic link, which not every system makes
};

// googletest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ClashCase& c, std::ostream* out)
{
    *out << c.name;
}

class Clash : public testing::TestWithParam<ClashCase>
{
};

} // namespace

// Each row runs in a fresh folder holding everything the table may name. The folder is recorded
// before and after the command, so a changed input shows as clearly as a new file.
TEST_P(Clash, IsRefusedBeforeAnythingIsWritten)
{
    const auto& c = GetParam();
    ToolFolder folder;
    TestAudio input;
    input.channels = {signals::sine(440.0, 48000, 4800, 0.5f)};
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    ASSERT_TRUE(writeTestAudio(folder.path("a.wav"), input));
    ASSERT_EQ(folder.run({"generate", "--midi", "notes.mid", "--seconds", "0.1"}).exitCode, 0);
    // Plain text, without the AAXSTATE start of a saved state. The row that loads it still expects
    // the clash error, so the clash must be found before the state is parsed.
    writeText(folder.path("s.state"), "a state file");
    // A second name for the same file, with no link to resolve: comparing paths, even canonical
    // ones, cannot reveal this clash.
    fs::create_hard_link(folder.path("in.wav"), folder.path("hard.wav"));
    fs::create_directory(folder.path("sub"));
    // Wine makes no symbolic links, and Windows only with a privilege.
    std::error_code noLinks;
    // The target is relative to the folder of the link, not to the working directory. The
    // error_code overload keeps a system without links from throwing.
    fs::create_symlink("in.wav", folder.path("link.wav"), noLinks);
    // Tried only after the first link worked, because this call would overwrite its error. noLinks
    // thus ends up holding a failure of either.
    if (!noLinks)
        fs::create_directory_symlink("sub", folder.path("sublink"), noLinks);
    // Rows that need no link still run where links cannot be made.
    if (noLinks && c.symlink)
        GTEST_SKIP() << "no symbolic link can be made here: " << noLinks.message();
    // Taken after the setup, so that notes.mid and the links count as files that were there
    // before.
    const auto before = snapshot(folder.path(""));

    const auto result = folder.run(c.arguments);
    EXPECT_EQ(result.exitCode, 1);
    const auto errors = lines(result.err);
    ASSERT_EQ(errors.size(), 1u) << result.err;
    EXPECT_EQ(errors[0].rfind("aaxhost: error: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.options + " name the same file"), std::string::npos) << errors[0];
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(snapshot(folder.path("")), before) << "every file as it was, and no new one";
    EXPECT_TRUE(folder.leftovers().empty());
}

// In OutIsIn the output exists and --overwrite is missing, yet the clash is the error expected, so
// it takes precedence over the "exists" error. In ThroughALinkedFolder neither output exists yet:
// sub/out.wav and sublink/out.wav can be matched only through their folders. In
// OutputDirHoldsTheInput, in.wav written to "." lands on the first input.
INSTANTIATE_TEST_SUITE_P(
    Paths, Clash,
    testing::Values(
        ClashCase{"OutIsIn", {"render", "in.wav", "in.wav"}, "IN and OUT"},
        ClashCase{"OutIsInThroughDot", {"render", "in.wav", "./in.wav"}, "IN and OUT"},
        ClashCase{"OutIsALinkToIn", {"render", "in.wav", "link.wav"}, "IN and OUT", true},
        ClashCase{"OutIsAHardLinkOfIn", {"render", "in.wav", "hard.wav"}, "IN and OUT"},
        ClashCase{
            "StateIsOut", {"render", "in.wav", "x.wav", "--save-state", "x.wav"}, "OUT and --save-state"},
        ClashCase{"StateIsIn", {"render", "a.wav", "b.wav", "--save-state", "a.wav"}, "IN and --save-state"},
        ClashCase{"StateIsPlot",
                  {"render", "in.wav", "out.wav", "--plot", "p.png", "--save-state", "./p.png"},
                  "--plot and --save-state"},
        ClashCase{"StateIsLoadedState",
                  {"render", "in.wav", "out.wav", "--load-state", "s.state", "--save-state", "s.state"},
                  "--load-state and --save-state"},
        ClashCase{"StateIsMidi",
                  {"render", "in.wav", "out.wav", "--midi", "notes.mid", "--save-state", "notes.mid"},
                  "--midi and --save-state"},
        ClashCase{"ThroughALinkedFolder",
                  {"render", "in.wav", "sub/out.wav", "--save-state", "sublink/out.wav"},
                  "OUT and --save-state",
                  true},
        ClashCase{"OutputDirHoldsTheInput",
                  {"render", "in.wav", "a.wav", "--output-dir", "."},
                  "IN in.wav and the output " + nativePath("./in.wav")},
        ClashCase{
            "GeneratedTwice", {"generate", "--audio", "t.wav", "--midi", "./t.wav"}, "--audio and --midi"}),
    [](const testing::TestParamInfo<ClashCase>& info) { return std::string(info.param.name); });

TEST(Outputs, EarlierFilesAreReplacedTogetherAndNoBackupStays)
{
    ToolFolder folder;
    TestAudio input;
    input.channels = {signals::sine(440.0, 48000, 4800, 0.5f)};
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    // The text is no WAV, PNG or state, so the format checks below fail for any of the three that
    // was not replaced.
    for (const char* name : {"out.wav", "out.png", "out.state"})
        writeText(folder.path(name), "an earlier file");
    // --bypass lets the first output channel be compared with the input sample for sample.
    const auto result = folder.run({"render", "in.wav", "out.wav", "--plot", "out.png", "--save-state",
                                    "out.state", "--bypass", "--overwrite"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = readTestAudio(folder.path("out.wav"));
    ASSERT_EQ(out.channels.size(), 2u) << "mono in, stereo out";
    EXPECT_EQ(out.channels[0], input.channels[0]);
    // A PNG starts with one non-text byte before the letters, hence offset 1. On an empty file
    // substr throws, which also fails the test.
    EXPECT_EQ(contents(folder.path("out.png")).substr(1, 3), "PNG");
    EXPECT_EQ(contents(folder.path("out.state")).substr(0, 8), "AAXSTATE");
    // The exact list of names also fails on a backup or work file left beside the outputs.
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"in.wav", "out.png", "out.state", "out.wav"}));
}

namespace
{

// The same arguments serve two runs, first as they stand and then with --overwrite added.
struct ExistingCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* existing; // the file that exists, named in the error with the option
    std::string named;    // how the error names it
};

void PrintTo(const ExistingCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExistingOutput : public testing::TestWithParam<ExistingCase>
{
};

} // namespace

// Without --overwrite an output that exists is refused before anything runs, and every file stays
// as it was; with it, the same command replaces the file.
TEST_P(ExistingOutput, IsReplacedOnlyWithOverwrite)
{
    const auto& c = GetParam();
    ToolFolder folder;
    TestAudio input;
    input.channels = {signals::sine(440.0, 48000, 4800, 0.5f)};
    ASSERT_TRUE(writeTestAudio(folder.path("in.wav"), input));
    ASSERT_TRUE(writeTestAudio(folder.path("b.wav"), input));
    // Must come before the earlier file is written, since one row puts that file at dir/b.wav.
    fs::create_directory(folder.path("dir"));
    writeText(folder.path(c.existing), "an earlier file");
    const auto before = snapshot(folder.path(""));

    const auto refused = folder.run(c.arguments);
    EXPECT_EQ(refused.exitCode, 1);
    const auto errors = lines(refused.err);
    ASSERT_EQ(errors.size(), 1u) << refused.err;
    EXPECT_EQ(errors[0], "aaxhost: error: " + c.named + " exists: add --overwrite to replace it");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(snapshot(folder.path("")), before) << "every file as it was, and no new one";

    // A copy, as the parameter is const. The two runs differ in this one option, so the refusal
    // can have no other cause.
    auto arguments = c.arguments;
    arguments.push_back("--overwrite");
    const auto replaced = folder.run(arguments);
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_NE(contents(folder.path(c.existing)), "an earlier file");
    EXPECT_TRUE(folder.leftovers().empty());
}

// In SecondOfSeveralInputs the first output, dir/in.wav, is new and the second exists. The
// unchanged snapshot then proves that the first was not written before the second was refused.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ExistingOutput,
    testing::Values(ExistingCase{"Out", {"render", "in.wav", "out.wav"}, "out.wav", "the output out.wav"},
                    ExistingCase{"Plot",
                                 {"render", "in.wav", "out.wav", "--plot", "p.png"},
                                 "p.png",
                                 "the --plot file p.png"},
                    ExistingCase{"SavedState",
                                 {"render", "in.wav", "out.wav", "--save-state", "s.state"},
                                 "s.state",
                                 "the --save-state file s.state"},
                    ExistingCase{"SecondOfSeveralInputs",
                                 {"render", "in.wav", "b.wav", "--output-dir", "dir"},
                                 "dir/b.wav",
                                 "the output " + nativePath("dir/b.wav")}),
    [](const testing::TestParamInfo<ExistingCase>& info) { return std::string(info.param.name); });

namespace
{

// Three outputs; a.txt and c.txt hold earlier files, b.txt is new. The commit meets a failure at
// one of them: its written file has gone, or its destination has become a folder.
struct CommitFailure
{
    const char* name;
    // Index into the test's list of names: 0 is a.txt, 1 is b.txt, 2 is c.txt.
    std::size_t failing;
    bool folder;
};

void PrintTo(const CommitFailure& c, std::ostream* out)
{
    *out << c.name;
}

class OutputSetCommit : public testing::TestWithParam<CommitFailure>
{
};

} // namespace

// Drives OutputSet directly instead of running the tool, so the failure can be placed between
// writing the files and committing them.
TEST_P(OutputSetCommit, AFailureLeavesEveryDestinationAsItWas)
{
    const auto& c = GetParam();
    ToolFolder folder;
    writeText(folder.path("a.txt"), "earlier a");
    writeText(folder.path("c.txt"), "earlier c");
    const std::vector<std::string> names{"a.txt", "b.txt", "c.txt"};
    {
        // The inner block destroys the set before the final listing, so files it removes on
        // destruction are gone by then.
        aaxtool::OutputSet outputs;
        std::vector<std::string> written;
        for (const auto& name : names)
        {
            // New content goes to the work path and the destination keeps its earlier file until
            // the commit. `written` has the order of `names`, so one index finds both paths of an
            // output.
            written.push_back(outputs.add(folder.path(name)).workPath());
            writeText(written.back(), "new " + name);
        }
        const std::string failing = folder.path(names[c.failing]);
        if (c.folder)
        {
            // The destination changes after add() has accepted it, so commit() is what meets the
            // folder. The old file has to go first, because a directory cannot be created over it.
            fs::remove(failing);
            fs::create_directory(failing);
            writeText(failing + "/inside", "kept");
        }
        else
            fs::remove(written[c.failing]);
        EXPECT_THROW(outputs.commit(), aaxtool::ToolError);

        // Checked while the set is still alive: the destinations must be right as soon as commit()
        // has thrown, not after its destructor. For LastDestinationAFolder that means "earlier a"
        // in a.txt, no b.txt, and "kept" inside c.txt.
        for (const auto& name : names)
        {
            const std::string path = folder.path(name);
            if (c.folder && name == names[c.failing])
                EXPECT_EQ(contents(path + "/inside"), "kept");
            else if (name == "b.txt")
                EXPECT_FALSE(fs::exists(path)) << "a new file only with all the others";
            else
                EXPECT_EQ(contents(path), "earlier " + name.substr(0, 1)) << name;
        }
    }
    // c.txt is listed whether it is still a file or has become a folder.
    std::vector<std::string> expected{"a.txt", "c.txt"};
    if (c.folder && c.failing == 1)
        expected = {"a.txt", "b.txt", "c.txt"};
    EXPECT_EQ(folder.files(), expected) << "no backup and no written file left behind";
}

// With MiddleWrittenFileGone the new b.txt has lost its content, and a.txt and c.txt must still
// hold their earlier text although their own new files were ready.
INSTANTIATE_TEST_SUITE_P(Steps, OutputSetCommit,
                         testing::Values(CommitFailure{"FirstWrittenFileGone", 0, false},
                                         CommitFailure{"MiddleWrittenFileGone", 1, false},
                                         CommitFailure{"LastWrittenFileGone", 2, false},
                                         CommitFailure{"LastDestinationAFolder", 2, true}),
                         [](const testing::TestParamInfo<CommitFailure>& info)
                         { return std::string(info.param.name); });
