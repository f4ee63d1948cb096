// What a core's author can rely on (docs/core-contract.md), over the whole plug-in in the stand-in
// host: one instance's whole life, from creation through parameters, rendering with MIDI, a block
// length change, state save and load and the editor to destruction, reaches the core only through
// the opcodes the contract lists, in the order it gives for construction and destruction.
#include "StagedBundle.h"
#include "e2e/NativeMessages.h"
#include "host/Host.h"
#include "platform/PlatformTesting.h"
#include "support/TestCoreSession.h"

#include "core_host/VstOpcodes.h"
#include "tests/demo_core/TestParentWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

TEST(CoreContract, AWholeLifeSendsOnlyTheContractsOpcodes)
{
    StagedBundle bundle(StagedBundle::testCore("main"));
    TestCoreSession core(bundle.corePath());
    platform::takeMessageBoxes();
    aaxhost::Host host;
    ASSERT_TRUE(host.load(bundle.modulePath()));
    ASSERT_TRUE(host.startUp());
    ASSERT_TRUE(host.registerPlugin());

    aaxhost::InstanceOptions options;
    // The rate differs from the 44100 checked below, which shows that construction sends its own
    // rate and not the host's.
    options.component = 2;
    options.sampleRate = 48000.0f;
    aaxhost::Instance* instance = nullptr;
    ASSERT_TRUE(host.createInstance(instance, options));
    ASSERT_TRUE(instance->initialize());

    instance->effect()->SetParameterNormalizedValue("0", 0.25);
    // A note-on for key 60 at velocity 100 and its note-off, three bytes each; without them the
    // effProcessEvents check below would fail.
    instance->setMidi({{0, 3, {0x90, 60, 100, 0}, 0}, {10, 3, {0x80, 60, 0, 0}, 0}});
    ASSERT_TRUE(instance->render(512));
    ASSERT_TRUE(instance->render(256)); // a new block length prepares the core again
    std::vector<aaxhost::Chunk> chunks;
    ASSERT_TRUE(instance->saveChunks(chunks));
    ASSERT_TRUE(instance->restoreChunks(chunks));
    // Null without a display: the editor steps and the effEditOpen check are then skipped, and the
    // rest still runs.
    auto parent = TestParentWindow::create(320, 240);
    if (parent)
    {
        ASSERT_TRUE(instance->openEditor(
            {aaxhost::ContainerMode::View, AAX_eViewContainer_Type_HWND, parent->handle()}));
        ASSERT_TRUE(instance->idle());
        ASSERT_TRUE(instance->closeEditor());
    }
    pumpHostMainThread(host);
    host.destroyInstance(instance);

    // Taken after destroyInstance(), so effMainsChanged and effClose from the release are
    // included.
    const std::vector<VstInt32> sent = core.log.opcodes();
    const std::set<VstInt32> contract{effClose,
                                      effSetProgram,
                                      effGetProgram,
                                      effSetProgramName,
                                      effGetProgramName,
                                      effGetParamLabel,
                                      effGetParamDisplay,
                                      effGetParamName,
                                      effSetSampleRate,
                                      effSetBlockSize,
                                      effMainsChanged,
                                      effEditGetRect,
                                      effEditOpen,
                                      effEditClose,
                                      effEditIdle,
                                      effGetChunk,
                                      effSetChunk,
                                      effProcessEvents,
                                      effCanBeAutomated,
                                      effSetSpeakerArrangement,
                                      effGetParameterProperties};
    // An EXPECT and not an ASSERT, so one run names every stray opcode.
    for (VstInt32 opcode : sent)
        EXPECT_TRUE(contract.count(opcode)) << "opcode " << opcode << " is not in the contract";
    // Not even the ones every other host sends.
    for (VstInt32 never : {effOpen, effSetSpeakerArrangement})
        EXPECT_EQ(std::count(sent.begin(), sent.end(), never), 0) << "opcode " << never;
    // The checks above would also pass on an empty log; this one proves that calls were recorded.
    EXPECT_GT(std::count(sent.begin(), sent.end(), effProcessEvents), 0) << "the notes reached the core";
    if (parent)
    {
        EXPECT_EQ(std::count(sent.begin(), sent.end(), effEditOpen), 1);
    }

    // Construction: suspend, rate, block size 0, resume, before anything else; destruction ends
    // with suspend and close.
    const auto calls = core.log.calls();
    // The log also holds calls that did not go through the dispatcher. Dropping them makes the
    // indexes below positions among opcodes alone.
    std::vector<RecordedCall> dispatched;
    for (const auto& call : calls)
        if (call.kind == TestCoreCall::dispatcher)
            dispatched.push_back(call);
    // Four calls open the life and two end it, so six is the least at which the two groups do not
    // overlap. Stopping here also keeps the indexes below in range.
    ASSERT_GE(dispatched.size(), 6u);
    EXPECT_EQ(dispatched[0].opcode, effMainsChanged);
    EXPECT_EQ(dispatched[0].value, 0);
    EXPECT_EQ(dispatched[1].opcode, effSetSampleRate);
    EXPECT_EQ(dispatched[1].opt, 44100.0f);
    EXPECT_EQ(dispatched[2].opcode, effSetBlockSize);
    EXPECT_EQ(dispatched[2].value, 0);
    EXPECT_EQ(dispatched[3].opcode, effMainsChanged);
    EXPECT_EQ(dispatched[3].value, 1);
    // Counted from the end, because the number of calls in between depends on what the instance
    // did, such as whether an editor was opened.
    EXPECT_EQ(dispatched[dispatched.size() - 2].opcode, effMainsChanged);
    EXPECT_EQ(dispatched[dispatched.size() - 2].value, 0);
    EXPECT_EQ(dispatched.back().opcode, effClose);
    EXPECT_TRUE(host.shutDown());
}

// Two instances of one loaded module must not share a core record. The entry hook collects each
// record as the core creates it, and the records are then compared with each other.
TEST(CoreContract, EachInstanceCallsTheEntryOnceAndBindsTheRecordItReturned)
{
    StagedBundle bundle(StagedBundle::testCore("main"));
    TestCoreSession core(bundle.corePath());
    std::vector<AEffect*> entered;
    // Set before the first instance is created, so that no entry call is missed.
    core.log.entryHook = [&](AEffect* effect, audioMasterCallback) { entered.push_back(effect); };
    platform::takeMessageBoxes();
    aaxhost::Host host;
    ASSERT_TRUE(host.load(bundle.modulePath()));
    ASSERT_TRUE(host.startUp());
    ASSERT_TRUE(host.registerPlugin());

    std::vector<aaxhost::Instance*> instances;
    for (int i = 0; i < 2; ++i)
    {
        aaxhost::Instance* instance = nullptr;
        ASSERT_TRUE(host.createInstance(instance));
        ASSERT_TRUE(instance->initialize());
        instances.push_back(instance);
    }
    // An ASSERT, because entered[0] and entered[1] are read next.
    ASSERT_EQ(entered.size(), 2u) << "one entry call per instance";
    // Both instances are still alive here, so different addresses mean different records; after a
    // release, an address could be used again.
    EXPECT_NE(entered[0], entered[1]);
    // Each record is bound to its own instance (resvd1 holds the owner's address).
    for (AEffect* effect : entered)
        EXPECT_NE(effect->resvd1, 0);
    // Read before the instances are destroyed, while the records still exist.
    EXPECT_NE(entered[0]->resvd1, entered[1]->resvd1);
    for (auto* instance : instances)
        host.destroyInstance(instance);
    EXPECT_TRUE(host.shutDown());
}
