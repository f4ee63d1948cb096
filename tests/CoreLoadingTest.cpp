// Loading the core from real folder layouts: each case runs a copy of this program placed where
// the module would lie, with (or without) a core where the case puts it.
#include "platform/PlatformTesting.h"
#include "support/LayoutRunner.h"
#include "support/ProcessorFixture.h"
#include "support/ProgramPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// The folder name picks the variant; the file name is the same for each, so a layout can place any
// of them under the name the module loads.
std::string variant(const std::string& name)
{
    return testpaths::testCoresFolder() + testpaths::separator() + name + testpaths::separator() +
           "LKH Ombrette.dll";
}

std::string besideThisProgram()
{
    return testpaths::programFolder() + testpaths::separator() + "LKH Ombrette.dll";
}

// The folder that ends in "Plug-Ins" above this program, or "" when there is none.
std::string expectedDllDirectory()
{
    const std::string folder = testpaths::programFolder() + testpaths::separator();
    // The match is case-sensitive: a path that only has "plug-ins" gives "", and that layout then
    // expects no DLL directory to be set.
    const auto at = folder.find("Plug-Ins");
    if (at == std::string::npos)
        return "";
    return folder.substr(0, folder.find(testpaths::separator(), at));
}

std::string currentDllDirectory()
{
    char buffer[4096] = {};
    const DWORD length = GetDllDirectoryA(sizeof(buffer), buffer);
    // With no directory set the call returns 0, which makes this "" and so equal to what
    // expectedDllDirectory gives when no folder matches.
    return std::string(buffer, length);
}

// Builds a processor on the core beside this program and checks it bound through `entryKind`.
void expectBoundThrough(VstInt32 entryKind)
{
    // Discards boxes recorded earlier, so the emptiness check below speaks only for this
    // processor's construction.
    platform::takeMessageBoxes();
    // Opened before the processor and destroyed after it, so the log covers the load, and the very
    // first call in it must be the entry point.
    TestCoreSession session(besideThisProgram());
    {
        CorvelAudioProcessor processor;
        ASSERT_NE(processor.getCoreEffect(), nullptr);
        EXPECT_TRUE(platform::takeMessageBoxes().empty());
        EXPECT_EQ(currentDllDirectory(), expectedDllDirectory());
        const auto calls = session.log.calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].kind, TestCoreCall::entry);
        EXPECT_EQ(calls[0].opcode, entryKind) << "1: bound through \"main\", 2: through \"Main\"";
    }
}

// Taking the boxes also uses them up. The count is asserted first because indexing an empty list
// would be undefined.
void expectSingleBox(const std::string& text)
{
    const auto boxes = platform::takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, "");
}

} // namespace

// ---- Run inside the layouts -------------------------------------------------------------------

TEST(LayoutChild, BindsThroughMain)
{
    expectBoundThrough(1);
}

TEST(LayoutChild, BindsThroughMainCapital)
{
    expectBoundThrough(2);
}

TEST(LayoutChild, NoEntryPoint)
{
    platform::takeMessageBoxes();
    TestCoreSession session(besideThisProgram());
    // Held by pointer so the test can destroy the processor while the session, whose log is read
    // afterwards, is still alive.
    auto processor = std::make_unique<CorvelAudioProcessor>();
    expectSingleBox("Plug-in core lib failed to load.");
    EXPECT_EQ(processor->getCoreEffect(), nullptr);
    // Drops the calls made while loading, so the count below covers the teardown alone.
    session.log.clear();
    // The session lets go of the library before the processor does; Windows counts references, so
    // the library unloads only when the last holder frees it.
    session.releaseLibrary();
    processor.reset();
    const auto calls = session.log.calls();
    ASSERT_EQ(calls.size(), 1u) << "the library is freed without effClose";
    EXPECT_EQ(calls[0].kind, TestCoreCall::unload);
}

// Opens no session, since this layout leaves no core beside the program to open one on. 126 is the
// Windows error for a module that was not found.
TEST(LayoutChild, MissingCore)
{
    platform::takeMessageBoxes();
    CorvelAudioProcessor processor;
    expectSingleBox("Cant Load LKH Ombrette.dll code=126");
    EXPECT_EQ(processor.getCoreEffect(), nullptr);
}

TEST(LayoutChild, PathTooLong)
{
    platform::takeMessageBoxes();
    CorvelAudioProcessor processor;
    // 206 is the Windows error for a file name that is too long; the core does lie beside the
    // program here, so its absence is not the cause.
    expectSingleBox("Cant Load LKH Ombrette.dll code=206");
    EXPECT_EQ(processor.getCoreEffect(), nullptr);
}

// ---- The layouts ------------------------------------------------------------------------------

TEST(CoreLoading, FromRealFolderLayouts)
{
    // Five nested folders of 200 characters pass 1,000 in all, far over the classic Windows limit
    // of 260, while each name stays below the 255 a single one may have.
    const std::string longFolder = std::string(200, 'L');
    struct Case
    {
        const char* name;
        layout::Plan plan;
        bool needsLongPaths;
    };
    // Two outcomes are easy to miss: a core that exports both names binds through main, and a core
    // lying higher up under Plug-Ins, not beside the module, counts as missing.
    const Case cases[] = {
        {"plug-ins folder several levels up",
         {"Audio/Plug-Ins/Vendor/B.aaxplugin/Contents/x64", variant("main"),
          "Audio/Plug-Ins/Vendor/B.aaxplugin/Contents/x64/LKH Ombrette.dll", "BindsThroughMain"},
         false},
        {"module directly in the plug-ins folder",
         {"Audio/Plug-Ins", variant("main"), "Audio/Plug-Ins/LKH Ombrette.dll", "BindsThroughMain"},
         false},
        {"no plug-ins folder",
         {"Other/Bundle", variant("main"), "Other/Bundle/LKH Ombrette.dll", "BindsThroughMain"},
         false},
        {"plug-ins folder in other letter case",
         {"Audio/plug-ins/Bundle", variant("main"), "Audio/plug-ins/Bundle/LKH Ombrette.dll",
          "BindsThroughMain"},
         false},
        {"core exports only Main",
         {"Audio/Plug-Ins/B", variant("Main"), "Audio/Plug-Ins/B/LKH Ombrette.dll",
          "BindsThroughMainCapital"},
         false},
        {"core exports main and Main",
         {"Audio/Plug-Ins/B", variant("both"), "Audio/Plug-Ins/B/LKH Ombrette.dll", "BindsThroughMain"},
         false},
        {"core exports no entry",
         {"Audio/Plug-Ins/B", variant("none"), "Audio/Plug-Ins/B/LKH Ombrette.dll", "NoEntryPoint"},
         false},
        {"no core in the bundle", {"Audio/Plug-Ins/B", "", "", "MissingCore"}, false},
        {"core elsewhere under the plug-ins folder",
         {"Audio/Plug-Ins/B", variant("main"), "Audio/Plug-Ins/LKH Ombrette.dll", "MissingCore"},
         false},
        {"module path too long for the buffers",
         {"Deep/" + longFolder + "/" + longFolder + "/" + longFolder + "/" + longFolder + "/" + longFolder,
          variant("main"),
          "Deep/" + longFolder + "/" + longFolder + "/" + longFolder + "/" + longFolder + "/" + longFolder +
              "/LKH Ombrette.dll",
          "PathTooLong"},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Where the system does not allow such paths this case is passed over without a failure.
        if (c.needsLongPaths && !platform::allowsLongModulePaths())
            continue;
        const auto result = layout::run(c.plan);
        // EXPECT rather than ASSERT, so one failing layout does not keep the later ones from
        // running; the child's output explains the failure.
        EXPECT_TRUE(result.passed) << result.output;
    }
}
