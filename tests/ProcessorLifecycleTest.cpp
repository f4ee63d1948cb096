/*
 * Runs the audio processor against a recording test core and checks what that core receives from
 * construction through preparation, timer ticks and destruction, and what happens when loading
 * goes wrong. The usual path is to build the processor, clear the log so that earlier calls do not
 * count, act, and compare the recorded calls in order. Tests of a failed start construct the
 * processor themselves, because loading happens in its constructor and the failure has to be
 * arranged before that. They then judge the outcome by the message boxes and by whether a core
 * effect exists.
 */
#include "core_host/VstOpcodes.h"
#include "platform/PlatformTesting.h"
#include "support/HostMessagePump.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

namespace
{

// The four opcodes of a preparation, with the rate and size they carry.
void expectPreparation(const std::vector<RecordedCall>& calls, float rate, int blockSize)
{
    // A fatal assertion returns only from this helper, so the calling test carries on. It keeps
    // the indexing below within bounds when the count is wrong.
    ASSERT_EQ(calls.size(), 4u);
    // The order matters: the core is suspended (0), gets its rate and size while suspended, and is
    // then resumed (1). The rate travels in opt, while the on/off state and the block size are
    // expected in both index and value.
    EXPECT_EQ(calls[0].opcode, effMainsChanged);
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(calls[0].value, 0);
    EXPECT_EQ(calls[1].opcode, effSetSampleRate);
    EXPECT_EQ(calls[1].opt, rate);
    EXPECT_EQ(calls[2].opcode, effSetBlockSize);
    EXPECT_EQ(calls[2].index, blockSize);
    EXPECT_EQ(calls[2].value, blockSize);
    EXPECT_EQ(calls[3].opcode, effMainsChanged);
    EXPECT_EQ(calls[3].index, 1);
    EXPECT_EQ(calls[3].value, 1);
}

// Keeps the recorded order and drops the other kinds of call, such as the entry call and parameter
// reads, so that opcodes can be checked by position.
std::vector<RecordedCall> dispatcherCalls(const CoreCallLog& log)
{
    std::vector<RecordedCall> result;
    for (const auto& call : log.calls())
        if (call.kind == TestCoreCall::dispatcher)
            result.push_back(call);
    return result;
}

} // namespace

// GoogleTest makes a new fixture object for each test, so the core and its log start afresh.
// Message boxes are read through a free function instead and have to be drained separately.
class ProcessorLifecycle : public ::testing::Test, protected ProcessorFixture
{
protected:
    // Discards boxes raised before this test, so that a later take returns only its own.
    void SetUp() override { platform::takeMessageBoxes(); }
};

TEST_F(ProcessorLifecycle, ConstructionSendsSuspendRateSizeResumeAndNoOpen)
{
    auto& processor = build();
    const auto calls = core.log.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].kind, TestCoreCall::entry);
    // No host has given any details yet, so the block size goes out as 0. The rate goes out as
    // 44100, the same substitute that a rate of 0 gets in the sample rate test below.
    expectPreparation(dispatcherCalls(core.log), 44100.0f, 0);
    EXPECT_TRUE(processor.isCoreReady());
    EXPECT_TRUE(processor.isTimerRunning());
    EXPECT_EQ(processor.getTimerInterval(), 100);
    // Forwarding of host values starts suspended and is released by the first resync.
    EXPECT_TRUE(processor.isForwardingSuspended());
    EXPECT_TRUE(platform::takeMessageBoxes().empty());
}

TEST_F(ProcessorLifecycle, PreparationSendsTheProcessorsOwnRateAndSize)
{
    auto& processor = build();
    core.log.clear();
    // The details set here differ on purpose from the arguments of prepareToPlay. The core must
    // receive 96000 and 256, which shows that the arguments 48000 and 512 are not what is sent.
    processor.setRateAndBufferSizeDetails(96000.0, 256);
    processor.prepareToPlay(48000.0, 512);
    expectPreparation(dispatcherCalls(core.log), 96000.0f, 256);
}

TEST_F(ProcessorLifecycle, SampleRatesOutsideTheCoresRangeBecome44100)
{
    auto& processor = build();
    // Both bounds are inclusive: 15000 and 200000 pass unchanged, while 14999 and 200001 are
    // replaced. NaN is replaced too, although it compares false with either bound, so a test for
    // "too low or too high" alone would let it through.
    const struct
    {
        double rate;
        float sent;
    } cases[] = {{14999.0, 44100.0f},
                 {15000.0, 15000.0f},
                 {200000.0, 200000.0f},
                 {200001.0, 44100.0f},
                 {0.0, 44100.0f},
                 {-48000.0, 44100.0f},
                 {std::numeric_limits<double>::quiet_NaN(), 44100.0f},
                 {96000.0, 96000.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        core.log.clear();
        processor.setRateAndBufferSizeDetails(c.rate, 128);
        processor.prepareToPlay(c.rate, 128);
        const auto calls = dispatcherCalls(core.log);
        ASSERT_EQ(calls.size(), 4u);
        // The rate is the second of the four preparation opcodes, after the suspend.
        EXPECT_EQ(calls[1].opt, c.sent);
    }
}

TEST_F(ProcessorLifecycle, LatencyIsTheCoresInitialDelayAtConstruction)
{
    // A negative delay is no delay a host can compensate: it is told as 0.
    for (const auto& [delay, latency] : {std::pair{128, 128}, std::pair{0, 0}, std::pair{-64, 0}})
    {
        SCOPED_TRACE(delay);
        // The shape function has to be set before build(), since the delay is read during
        // construction. The init-capture copies the value, because C++17 does not let a lambda
        // capture a structured binding by name.
        core.log.shape = [delay = delay](AEffect& effect) { effect.initialDelay = delay; };
        auto& processor = build();
        EXPECT_EQ(processor.getLatencySamples(), latency);
        // Changes the core's own record and prepares again. The latency must stay as it was, so it
        // is not read again on preparation.
        processor.getCoreEffect()->initialDelay = 256;
        processor.prepareToPlay(44100.0, 64);
        EXPECT_EQ(processor.getLatencySamples(), latency) << "a later change is not seen";
    }
}

TEST_F(ProcessorLifecycle, JuceAnswers)
{
    auto& processor = build();
    OMBRETTE_BEGIN_INDEX_PARAMETER_API
    EXPECT_EQ(processor.getName(), "LKH Ombrette");
    // Channel names are the zero-based index plus one, so index 9 gives "10".
    EXPECT_EQ(processor.getInputChannelName(0), "1");
    EXPECT_EQ(processor.getOutputChannelName(1), "2");
    EXPECT_EQ(processor.getInputChannelName(9), "10");
    EXPECT_TRUE(processor.isInputChannelStereoPair(0));
    EXPECT_TRUE(processor.isOutputChannelStereoPair(5));
    OMBRETTE_END_INDEX_PARAMETER_API
    EXPECT_FALSE(processor.silenceInProducesSilenceOut());
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_TRUE(processor.hasEditor());
    // createEditor hands ownership to the caller, so the unique_ptr deletes the editor.
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 400);
    EXPECT_EQ(editor->getHeight(), 300);
    // A JUCE editor refers to its processor and must be deleted before it. Doing so here also
    // keeps anything the editor might send out of the log checked below.
    editor.reset();

    core.log.clear();
    processor.releaseResources();
    EXPECT_TRUE(core.log.opcodes().empty()) << "the core stays resumed";
}

TEST_F(ProcessorLifecycle, ResyncRunsThreeTicksAfterTheLastUpdate)
{
    auto& processor = build();
    // A resync asks for the current program once, as its last step, so counting that opcode counts
    // the resyncs. The log is read anew on each call.
    const auto resyncs = [&]
    {
        int count = 0;
        for (auto opcode : core.log.opcodes())
            count += opcode == effGetProgram ? 1 : 0;
        return count;
    };
    core.log.clear();
    processor.timerCallback();
    EXPECT_EQ(processor.getResyncCountdown(), -1) << "idle stays idle";

    // Each update restarts the wait. The ticks after the double update are the second and third
    // since this first one, and still no resync may run. It comes one tick later, and the two
    // updates together cause just one.
    callHost(audioMasterUpdateDisplay);
    processor.timerCallback(); // tick 1 after the first update
    callHost(audioMasterUpdateDisplay);
    callHost(audioMasterUpdateDisplay); // two updates within one tick
    processor.timerCallback();
    processor.timerCallback();
    EXPECT_EQ(resyncs(), 0);
    EXPECT_TRUE(processor.isForwardingSuspended());
    processor.timerCallback(); // third tick after the last update
    EXPECT_EQ(resyncs(), 1);
    // The countdown rests at 0 after the tick that ran the resync, and the next tick takes it back
    // to the idle value -1.
    EXPECT_EQ(processor.getResyncCountdown(), 0);
    EXPECT_FALSE(processor.isForwardingSuspended());
    processor.timerCallback();
    EXPECT_EQ(processor.getResyncCountdown(), -1);
    processor.timerCallback();
    EXPECT_EQ(resyncs(), 1);

    // The resync read every core value and told the listeners, in ascending order, without
    // sending the values back to the core.
    for (const auto& call : core.log.calls())
        EXPECT_NE(call.kind, TestCoreCall::setParameter);
    const auto events = listener.events();
    ASSERT_EQ(events.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(events[static_cast<std::size_t>(i)].kind, ListenerEvent::parameterChanged);
        EXPECT_EQ(events[static_cast<std::size_t>(i)].index, i);
    }
}

TEST_F(ProcessorLifecycle, DestructionSuspendsClosesThenFreesTheLibrary)
{
    build();
    core.log.clear();
    core.releaseLibrary(); // the processor now holds the only reference
    destroy();
    // The core must be suspended before it is closed, and both opcodes must be sent while its
    // library is still loaded. The unload is recorded only because the test gave up its own
    // reference first.
    const auto calls = core.log.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, TestCoreCall::dispatcher);
    EXPECT_EQ(calls[0].opcode, effMainsChanged);
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(calls[1].kind, TestCoreCall::dispatcher);
    EXPECT_EQ(calls[1].opcode, effClose);
    EXPECT_EQ(calls[2].kind, TestCoreCall::unload);
}

TEST_F(ProcessorLifecycle, EveryOpcodeSentIsOneTheSystemUses)
{
    auto& processor = build();
    processor.setRateAndBufferSizeDetails(48000.0, 256);
    processor.prepareToPlay(48000.0, 256);
    processor.timerCallback();
    destroy();
    // The log belongs to the fixture, so it can still be read after the processor is gone and
    // includes the opcodes sent during destruction.
    for (auto opcode : core.log.opcodes())
        EXPECT_NE(opcode, effOpen);
}

// Adds no set-up of its own: each test drains the boxes and arranges its failure before it
// constructs a processor.
class ProcessorWithoutCore : public ::testing::Test
{
};

TEST_F(ProcessorWithoutCore, EntryReturningNullLeavesAProcessorWithNoCore)
{
    platform::takeMessageBoxes();
    TestCoreSession session;
    // Must be set before construction, because the constructor calls the core's entry function.
    session.log.returnNull = true;
    auto processor = std::make_unique<CorvelAudioProcessor>();
    const auto boxes = platform::takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Plug-in core lib failed to load.");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].type, 0u);
    EXPECT_FALSE(boxes[0].hadOwner);

    EXPECT_EQ(processor->getCoreEffect(), nullptr);
    EXPECT_EQ(processor->getName(), "LKH Ombrette");
    // JUCE expects a processor to have at least one program, so without a core the answer is 1 and
    // not 0.
    EXPECT_EQ(processor->getNumPrograms(), 1);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    OMBRETTE_BEGIN_INDEX_PARAMETER_API
    EXPECT_EQ(processor->getNumParameters(), 0);
    OMBRETTE_END_INDEX_PARAMETER_API
    EXPECT_FALSE(processor->isTimerRunning());
    EXPECT_FALSE(processor->isCoreReady());
    EXPECT_EQ(processor->getLatencySamples(), 0);

    session.log.clear();
    // Although the entry function gave no effect, the processor still holds the library. Once the
    // session lets go, destroying the processor is what unloads it.
    session.releaseLibrary();
    processor.reset();
    const auto calls = session.log.calls();
    ASSERT_EQ(calls.size(), 1u) << "no opcode, no effClose: only the unload";
    EXPECT_EQ(calls[0].kind, TestCoreCall::unload);
}

TEST_F(ProcessorWithoutCore, FailingModuleLookupShowsTwoBoxes)
{
    // Injection depends on the platform layer in use. GTEST_SKIP returns from the test, so nothing
    // below runs without it.
    if (!platform::canInjectFailures())
        GTEST_SKIP() << "the system's own GetModuleHandleExA cannot be made to fail";
    platform::takeMessageBoxes();
    platform::injectFailure(platform::InjectableCall::GetModuleHandleExA, 126);
    CorvelAudioProcessor processor;
    const auto boxes = platform::takeMessageBoxes();
    // The failed lookup is reported first and then makes the load fail as well, so the same code
    // 126 appears in both texts.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Get module failed err=126");
    EXPECT_EQ(boxes[1].text, "Cant Load LKH Ombrette.dll code=126");
    EXPECT_EQ(processor.getCoreEffect(), nullptr);
}

TEST_F(ProcessorWithoutCore, FailingDllDirectoryIsReportedAndLoadingGoesOn)
{
    if (!platform::canInjectFailures())
        GTEST_SKIP() << "the system's own SetDllDirectoryA cannot be made to fail";
    platform::takeMessageBoxes();
    platform::injectFailure(platform::InjectableCall::SetDllDirectoryA, 5);
    CorvelAudioProcessor processor;
    const auto boxes = platform::takeMessageBoxes();
    // This failure is not fatal: there is one box, and the core is loaded all the same.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "SetDllDirectory failed err=5");
    EXPECT_NE(processor.getCoreEffect(), nullptr);
}

TEST_F(ProcessorWithoutCore, FailingLoadShowsCantLoadWithTheFileNameOnly)
{
    if (!platform::canInjectFailures())
        GTEST_SKIP() << "the system's own LoadLibraryA cannot be made to fail here";
    platform::takeMessageBoxes();
    platform::injectFailure(platform::InjectableCall::LoadLibraryA, 193);
    CorvelAudioProcessor processor;
    const auto boxes = platform::takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The whole text is compared, so a directory in front of the file name would fail the test.
    EXPECT_EQ(boxes[0].text, "Cant Load LKH Ombrette.dll code=193");
    EXPECT_EQ(processor.getCoreEffect(), nullptr);
    EXPECT_FALSE(processor.isTimerRunning());
}

TEST_F(ProcessorLifecycle, TimerRunsThroughTheHostsMessagePumpOnTheMainThread)
{
    const DWORD mainThread = GetCurrentThreadId();
    // Atomic because the hook runs on whichever thread calls the core. 0 means that no resync has
    // been seen yet.
    std::atomic<DWORD> resyncThread{0};
    core.log.dispatchHook =
        [&](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr, void*, float, VstIntPtr&)
    {
        if (opcode == effGetProgram)
            resyncThread = GetCurrentThreadId();
        // Returning false leaves the opcode to the test core's own handling, so the hook only
        // observes.
        return false;
    };
    auto& processor = build();
    // The core reports a display update from another thread, as its own threads may.
    std::thread([&] { callHost(audioMasterUpdateDisplay); }).join();

    // The host's main thread pumps its queue; the resync follows within a few timer periods.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The timer ticks arrive through this thread's message queue, so nothing would run without the
    // pumping. Three ticks of 100 ms take about 300 ms; the 20 seconds are only a ceiling for a
    // slow machine.
    while (resyncThread == 0 && std::chrono::steady_clock::now() < deadline)
    {
        pumpHostMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(resyncThread.load(), mainThread);
    // The resync ran inside pumpHostMessages on this same thread, so its callback has returned by
    // the time the loop sees the thread id.
    EXPECT_FALSE(processor.isForwardingSuspended());
}
