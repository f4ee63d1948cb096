/*
 * Checks that the audio path allocates nothing on the heap once its first block is done. The
 * processor is driven with a table of prepared blocks while an alloccount::Scope watches the
 * calling thread, and a script installed in the test core confirms that blocks and events really
 * arrived, so that a zero count cannot come from work left undone. A separate test first proves
 * that the counter sees allocations at all. Order matters: buffers are built before counting
 * starts, and results are read before the scope closes.
 */
#include "AllocationCounter.h"
#include "core_host/VstOpcodes.h"
#include "cores/test/TestCoreControl.h"
#include "platform/ProcAddress.h"
#include "processor/CorvelAudioProcessor.h"
#include "support/MidiStream.h"
#include "support/ProgramPaths.h"
#include "support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// A test-core script that records nothing (recording would allocate): it only notes, in plain
// counters, the blocks and events that reached the core.
class QuietScript : public TestCoreScript
{
public:
    int blocks = 0;
    int eventLists = 0;
    int lastEventCount = 0;

    void onCall(const TestCoreCall& call) override
    {
        if (call.kind == TestCoreCall::processReplacing)
            ++blocks;
        else if (call.kind == TestCoreCall::dispatcher && call.opcode == effProcessEvents)
        {
            // Counts lists over the script's whole life; lastEventCount keeps the size of the
            // newest list, and a block that sends none leaves it as it was.
            ++eventLists;
            lastEventCount = static_cast<const VstEvents*>(call.ptr)->numEvents;
        }
    }
};

// Holds the test core beside this program loaded, with the quiet script installed.
class QuietCore
{
public:
    QuietScript script;

    QuietCore()
    {
        const std::string path = testpaths::programFolder() + testpaths::separator() + "LKH Ombrette.dll";
        library = LoadLibraryA(path.c_str());
        if (library == nullptr)
            return;
        // A missing library or control function leaves control null, which ready() reports; the
        // constructor itself does not throw for it.
        if (auto controlProc = platform::procAddress<TestCoreControlProc>(library, kTestCoreControlName))
        {
            control = controlProc();
            control->script = &script;
        }
    }
    ~QuietCore()
    {
        // The script is a member and dies with this object, so the core has to drop its pointer
        // first, and before the library that supplied the control is released.
        if (control != nullptr)
            control->script = nullptr;
        if (library != nullptr)
            FreeLibrary(library);
    }
    // A copy would free the library a second time, and the core would still point to the first
    // object's script.
    QuietCore(const QuietCore&) = delete;
    QuietCore& operator=(const QuietCore&) = delete;

    bool ready() const { return control != nullptr; }

private:
    HMODULE library = nullptr;
    TestCoreControl* control = nullptr;
};

struct Block
{
    int numSamples;
    int events;
    bool withSysex; // a system-exclusive message among the events, dropped on the way
    double bpm;
    double ppq;
    bool playing;
};

} // namespace

TEST(AllocationCounter, SeesTheAllocationsItIsMeantToCount)
{
    // The blocks escape through a volatile pointer, so the compiler cannot drop the allocations.
    static void* volatile escaped = nullptr;
    alloccount::Scope scope;
    auto value = std::make_unique<int>(1);
    escaped = value.get();
    EXPECT_GE(scope.count(), 1u);
    if (alloccount::countsMalloc())
    {
        // The make_unique above is already in the count, so the C functions are measured from
        // here: one for malloc and one for the HeapBlock. More is accepted, because a library may
        // allocate on its own account.
        const auto before = scope.count();
        void* block = std::malloc(64);
        escaped = block;
        std::free(escaped);
        juce::HeapBlock<char> heap(128);
        escaped = heap.get();
        EXPECT_GE(scope.count(), before + 2);
    }
}

TEST(BlockAllocations, SteadyStreamOfBlocksWithUpTo65536ShortEventsAllocatesNothingAfterTheFirst)
{
    QuietCore core;
    ASSERT_TRUE(core.ready());
    auto processor = std::make_unique<CorvelAudioProcessor>();
    ASSERT_NE(processor->getCoreEffect(), nullptr);
    processor->setPlayConfigDetails(2, 2, 48000.0, 4096);
    ScriptedPlayHead playHead;
    processor->setPlayHead(&playHead);

    // Sizes run from a single sample to the 4096 announced above, and event counts from none to
    // above 65536, so the path is tried both at its limit and beyond it.
    const Block blocks[] = {
        {32, 0, false, 120.0, 0.0, false},       {64, 16, false, 121.0, 0.5, true},
        {512, 1024, true, 3.0, 1.0, true},       {4096, 65536, false, 140.0, 2.0, true},
        {4096, 70000, true, 2000.0, 3.0, false}, {1, 1, false, 90.0, 0.0, false},
        {4096, 65536, true, 90.0, 4.0, true},
    };
    // Everything a block needs is made before counting: buffers, MIDI and the play head values.
    std::vector<juce::AudioBuffer<float>> audio;
    std::vector<juce::MidiBuffer> midi;
    for (const auto& block : blocks)
    {
        audio.emplace_back(2, block.numSamples);
        audio.back().clear();
        midi.push_back(midistream::shortEvents(block.events, block.numSamples));
        if (block.withSysex)
        {
            // Placed on the block's last sample, the highest valid position: 511 in the block of
            // 512.
            const juce::uint8 sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
            midi.back().addEvent(sysex, 6, block.numSamples - 1);
        }
    }
    // The play head is set first, so that the block is processed with its own tempo and position.
    // Each round passes the same buffers again, so the expected number of event lists holds only
    // if the MIDI events are still there after processBlock.
    const auto run = [&](std::size_t i)
    {
        playHead.set(blocks[i].bpm, blocks[i].ppq, blocks[i].playing);
        processor->processBlock(audio[i], midi[i]);
    };

    // This block has 32 samples and no events. The first large block and the first event list
    // therefore fall inside the counted part, and must find their memory already reserved.
    run(0); // the first block may set things up
    const int blocksBefore = core.script.blocks;
    std::size_t allocations = 0;
    {
        alloccount::Scope scope;
        for (int round = 0; round < 3; ++round)
            for (std::size_t i = 0; i < std::size(blocks); ++i)
                run(i);
        // Taken inside the scope and checked after it, so that the test framework's own
        // allocations stay out.
        allocations = scope.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(core.script.blocks - blocksBefore, 3 * static_cast<int>(std::size(blocks)));
    EXPECT_EQ(core.script.lastEventCount, 65536) << "the last block's events reached the core";
    // Six of the seven table entries have events, which gives 18 lists over three rounds. No
    // starting value is subtracted, because the uncounted first block has no events.
    EXPECT_EQ(core.script.eventLists, 3 * 6) << "one list per block with events";
    // Locals are destroyed in reverse order, which would take the play head before the processor
    // that points to it. Destroying the processor here keeps the play head and the script alive
    // until it is gone.
    processor.reset();
}
