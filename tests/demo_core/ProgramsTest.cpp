// Programs: eight named factory programs, switching between them with their own values, renaming,
// and the display updates the host is asked for.
#include "DemoCoreHost.h"
#include "DemoValues.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using namespace demo_values;

TEST(Programs, EightDistinctFactoryNames)
{
    DemoCoreHost host;
    ASSERT_EQ(host.effect().numPrograms, 8);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    // A set drops duplicates, so its size at the end equals the number of different names.
    std::set<std::string> names;
    for (int p = 0; p < 8; ++p)
    {
        host.dispatch(effSetProgram, 0, p);
        const std::string name = host.programName();
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 23u);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 8u);
}

// Leaves an edited program and comes back. The program in between must show its own values, and
// the edit must still be there afterwards.
TEST(Programs, EachProgramKeepsItsOwnValues)
{
    DemoCoreHost host;
    host.dispatch(effSetProgram, 0, 2); // "Slow Auto-Pan"
    EXPECT_EQ(host.dispatch(effGetProgram), 2);
    EXPECT_EQ(host.programName(), "Slow Auto-Pan");
    EXPECT_EQ(host.display(stereoPhase), "180");
    EXPECT_EQ(host.display(rate), "0.250");

    host.set(depth, 0.125f); // an edit of program 2
    host.dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(host.display(tempoSync), "On");
    EXPECT_EQ(host.display(shape), "Square");
    host.dispatch(effSetProgram, 0, 2);
    // Exact, since the stored value should be the very float that was set.
    EXPECT_EQ(host.get(depth), 0.125f);
    EXPECT_EQ(host.display(stereoPhase), "180");
}

TEST(Programs, ChangesAskTheHostToUpdateItsDisplay)
{
    DemoCoreHost host;
    // Drops whatever was recorded while the host was set up, so the count covers only the switch
    // below.
    host.clearCalls();
    host.dispatch(effSetProgram, 0, 5);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 1);

    host.clearCalls(); // the current program, or none at all: nothing changes
    // The program already selected, one below the range and one just past it; the selection must
    // stay at 5.
    for (VstIntPtr program : {VstIntPtr{5}, VstIntPtr{-1}, VstIntPtr{8}})
        host.dispatch(effSetProgram, 0, program);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 0);
    EXPECT_EQ(host.dispatch(effGetProgram), 5);

    host.clearCalls(); // resuming
    host.dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 0);
    // Suspending asks for no update, while resuming asks for exactly one.
    host.dispatch(effMainsChanged, 1, 1);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 1);
}

TEST(Programs, RenamingChangesTheCurrentProgramOnly)
{
    DemoCoreHost host;
    host.dispatch(effSetProgram, 0, 1);
    // Read before the renaming, as the reference that shows a neighbouring program was not
    // touched.
    const std::string original = host.programName();
    host.dispatch(effSetProgram, 0, 4);
    char name[64] = "My Chop";
    host.dispatch(effSetProgramName, 0, 0, name);
    EXPECT_EQ(host.programName(), "My Chop");
    host.dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(host.programName(), original);
    host.dispatch(effSetProgram, 0, 4);
    EXPECT_EQ(host.programName(), "My Chop");

    // Names keep at most 23 characters.
    char longName[64] = "A name far longer than any program name";
    host.dispatch(effSetProgramName, 0, 0, longName);
    // The cut is by length alone: the kept part is "A name far longer than " with its trailing
    // space.
    EXPECT_EQ(host.programName(), std::string(longName).substr(0, 23));
}

} // namespace
