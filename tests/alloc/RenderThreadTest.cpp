// The whole plug-in inside the stand-in host, rendering on a thread of its own while the main
// thread moves parameters, toggles the master bypass and asks for coefficients. On the render
// thread, inside the plug-in's render callback, nothing may allocate, and the only lock taken is
// the processor's callback lock: no other lock, sleep, yield, wait or I/O call.
//
// On Windows the module's and the core's imports are redirected while the fixture lives, so what
// is counted is what they call through them. An uncontended std::mutex of theirs is winpthreads,
// linked in: an atomic exchange that calls nothing, so it stays unseen (a contended one is seen as
// the wait it blocks in). The callback lock is a kernel critical section and is seen.
#include "AllocationCounter.h"
#include "BlockingCallCounter.h"
#include "core_host/VstOpcodes.h"
#include "cores/test/TestCoreControl.h"
#include "e2e/NativeMessages.h"
#include "e2e/StagedBundle.h"
#include "host/Host.h"
#include "platform/ProcAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Counts what reaches the core, in plain atomics (recording would allocate).
class CountingScript : public TestCoreScript
{
public:
    std::atomic<int> blocks{0};
    std::atomic<int> eventLists{0};
    std::atomic<int> lastEventCount{0};
    // Only where allocating does not matter: the last list's events, as (delta, status, data 1).
    bool recordEvents = false;
    std::vector<std::array<int, 3>> lastEvents;

    void onCall(const TestCoreCall& call) override
    {
        if (call.kind == TestCoreCall::processReplacing)
            blocks.fetch_add(1);
        else if (call.kind == TestCoreCall::dispatcher && call.opcode == effProcessEvents)
        {
            const auto* list = static_cast<const VstEvents*>(call.ptr);
            eventLists.fetch_add(1);
            lastEventCount.store(list->numEvents);
            if (recordEvents)
            {
                lastEvents.clear();
                for (int i = 0; i < list->numEvents; ++i)
                {
                    const auto* event = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
                    lastEvents.push_back({event->deltaFrames, static_cast<unsigned char>(event->midiData[0]),
                                          static_cast<unsigned char>(event->midiData[1])});
                }
            }
        }
    }
};

// Reports from inside processReplacing, as a core whose own automation or metering drives its
// parameters: a display update in the first block, then a gesture with a changed value in each.
class ReportingScript : public CountingScript
{
public:
    std::atomic<int> reports{0};
    std::atomic<int> resyncs{0};

    void onCall(const TestCoreCall& call) override
    {
        CountingScript::onCall(call);
        if (call.kind == TestCoreCall::dispatcher && call.opcode == effGetProgram)
            resyncs.fetch_add(1);
    }
    void onProcess(AEffect* effect, audioMasterCallback host, VstInt32) override
    {
        if (blocks.load() == 1)
        {
            host(effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
            return;
        }
        const int block = blocks.load();
        host(effect, audioMasterBeginEdit, 1, 0, nullptr, 0.0f);
        host(effect, audioMasterAutomate, 1, 0, nullptr, static_cast<float>(block % 100) / 100.0f);
        host(effect, audioMasterEndEdit, 1, 0, nullptr, 0.0f);
        reports.fetch_add(1);
    }
};

// Allocates and yields inside processReplacing, in the core's own code.
class BusyCoreScript : public TestCoreScript
{
public:
    bool allocateInProcess() override { return true; }
    bool yieldInProcess() override { return true; }
};

// The counting of a library's calls, allocations and blocking calls alike.
struct CountedLibrary
{
    explicit CountedLibrary(HMODULE library) : allocations(library), blockingCalls(library) {}

    alloccount::CountedLibrary allocations;
    blockingcalls::CountedLibrary blockingCalls;
};

// Hands phases from the main thread to the render thread and back.
class Phases
{
public:
    void start(int phase)
    {
        std::lock_guard<std::mutex> guard(lock);
        started = phase;
        changed.notify_all();
    }
    void waitStarted(int phase)
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return started >= phase; });
    }
    void finish(int phase)
    {
        std::lock_guard<std::mutex> guard(lock);
        finished = phase;
        changed.notify_all();
    }
    bool isFinished(int phase)
    {
        std::lock_guard<std::mutex> guard(lock);
        return finished >= phase;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    int started = -1;
    int finished = -1;
};

// The built module staged with the test core, loaded in the stand-in host, with one initialised
// stereo instance whose transport plays.
class RenderThread : public testing::Test
{
protected:
    void SetUp() override
    {
        core = LoadLibraryA(bundle.corePath().c_str()); // the module's own copy, loaded first
        ASSERT_NE(core, nullptr);
        controlProc = platform::procAddress<TestCoreControlProc>(core, kTestCoreControlName);
        ASSERT_NE(controlProc, nullptr);
        controlProc()->script = &script;
        ASSERT_TRUE(host.load(bundle.modulePath()));
        HMODULE module = nullptr;
        ASSERT_TRUE(GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(host.bundle().entryPoints().startup), &module));
        countedModule = std::make_unique<CountedLibrary>(module);
        countedCore = std::make_unique<CountedLibrary>(core);
        ASSERT_TRUE(host.startUp());
        ASSERT_TRUE(host.registerPlugin());
        options.component = 2; // stereo
        options.transportState.playing = true;
        options.transportState.tempo = 128.0;
        ASSERT_TRUE(host.createInstance(instance, options));
        ASSERT_TRUE(instance->initialize());
        ASSERT_TRUE(instance->generateCoefficients());
        for (const auto& record : instance->component().processProcs)
            if (record.native && record.processProc != nullptr)
                proc = reinterpret_cast<AAX_CProcessProc>(record.processProc);
        ASSERT_NE(proc, nullptr);
    }

    void TearDown() override
    {
        // Nothing stays redirected once the module may go.
        countedModule.reset();
        countedCore.reset();
        host.shutDown();
        if (controlProc != nullptr)
            controlProc()->script = nullptr;
        if (core != nullptr)
            FreeLibrary(core);
    }

    StagedBundle bundle{StagedBundle::testCore("main")};
    CountingScript script;
    HMODULE core = nullptr;
    TestCoreControlProc controlProc = nullptr;
    aaxhost::Host host;
    std::unique_ptr<CountedLibrary> countedModule;
    std::unique_ptr<CountedLibrary> countedCore;
    aaxhost::InstanceOptions options;
    aaxhost::Instance* instance = nullptr;
    AAX_CProcessProc proc = nullptr;
};

} // namespace

TEST_F(RenderThread, SteadyRenderWithMidiTransportBypassAndParameterChangesAllocatesAndBlocksOnNothing)
{
    constexpr int kPhases = 8; // bypass off in even phases, on in odd ones
    constexpr int kBlocksPerPhase = 1000;
    constexpr int kSamples = 128;
    constexpr int kEvents = 16;
    constexpr int kManyEvents = 1024;

    // Everything the host does per block happens outside the counting: buffers, length and
    // packets are set once per phase (the node serves them until changed), the transport moves
    // between blocks.
    aaxhost::RenderContext& context = instance->renderContext();
    context.prepare(kSamples);
    for (auto& channel : instance->inputs())
        for (std::size_t i = 0; i < channel.size(); ++i)
            channel[i] = static_cast<float>(i % 64) / 64.0f - 0.5f;
    // Two phases of a few events, then two of many: a busier block must find room made already.
    const auto packetsOf = [&](int count)
    {
        std::vector<AAX_CMidiPacket> packets(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            packets[static_cast<std::size_t>(i)] = {static_cast<uint32_t>(i * kSamples / count),
                                                    3,
                                                    {static_cast<uint8_t>(i % 2 ? 0x80 : 0x90), 60, 100, 0},
                                                    0};
        return packets;
    };
    const auto eventsInPhase = [&](int phase) { return phase % 4 < 2 ? kEvents : kManyEvents; };
    instance->midiNode()->setPackets(packetsOf(kEvents));
    void* contexts[1] = {context.contextPointer()};
    proc(contexts, contexts + 1); // the first block may set things up

    if (alloccount::countsMalloc())
    {
        // The counter sees what the module does: sizing a chunk builds the state blob.
        alloccount::Scope counting;
        uint32_t size = 0;
        EXPECT_EQ(instance->effect()->GetChunkSize(0x416C6C20 /* 'All ' */, &size), 0);
        EXPECT_GT(counting.count(), 0u);
    }

    Phases phases;
    std::size_t allocations = 0;
    blockingcalls::Tally blocking;
    std::thread renderer(
        [&]
        {
            aaxhost::TransportState transport = options.transportState;
            for (int phase = 0; phase < kPhases; ++phase)
            {
                phases.waitStarted(phase);
                instance->midiNode()->setPackets(packetsOf(eventsInPhase(phase)));
                for (int block = 0; block < kBlocksPerPhase; ++block)
                {
                    transport.samplePosition += kSamples;
                    transport.tickPosition += 40000;
                    instance->transport()->setState(transport);
                    // The host's render lock: packets posted meanwhile land between blocks.
                    std::lock_guard<std::recursive_mutex> hostLock(context.renderLock());
                    alloccount::Scope counting;
                    blockingcalls::Scope blockingCounting;
                    proc(contexts, contexts + 1);
                    allocations += counting.count();
                }
                phases.finish(phase);
            }
            blocking = blockingcalls::tally(); // this thread's own: nothing counted here before
        });

    const int parameters = 4;
    int step = 0;
    for (int phase = 0; phase < kPhases; ++phase)
    {
        EXPECT_EQ(instance->effect()->SetParameterNormalizedValue("MasterBypassID", phase % 2), 0);
        EXPECT_TRUE(instance->generateCoefficients());
        phases.start(phase);
        // Parameter changes from this thread while the phase renders.
        do
        {
            const std::string id = std::to_string(step % parameters);
            instance->effect()->SetParameterNormalizedValue(id.c_str(), (step % 101) / 100.0);
            if (++step % 16 == 0)
                instance->idle();
            std::this_thread::yield();
        } while (!phases.isFinished(phase));
    }
    renderer.join();

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(blocking.otherCalls, 0u)
        << "sleeps, yields, waits, polls, reads or writes on the render thread";
    if (blockingcalls::counts())
    {
        EXPECT_EQ(blocking.locks, static_cast<std::size_t>(kPhases * kBlocksPerPhase))
            << "one lock per block: the processor's callback lock";
        EXPECT_EQ(blocking.distinctLocks, 1u);
    }
    EXPECT_GT(step, 0);
    // Bypassed blocks never reach the core; the others bring it their events.
    EXPECT_EQ(script.blocks.load(), 1 + kPhases / 2 * kBlocksPerPhase);
    EXPECT_EQ(script.eventLists.load(), 1 + kPhases / 2 * kBlocksPerPhase);
    EXPECT_EQ(script.lastEventCount.load(), eventsInPhase(kPhases - 2));
}

TEST_F(RenderThread, ACoreReportingFromTheRenderThreadMakesItAllocateAndLockNothingMore)
{
    // The core reports a gesture and a value from every block, from its first one on: the report
    // reaches the listeners and, once forwarding runs, goes back to the core, all on the render
    // thread. The host applies requested values later, on its main thread, as hosts do.
    ReportingScript reporting;
    controlProc()->script = &reporting;
    aaxhost::InstanceOptions queued = options;
    queued.automation = aaxhost::AutomationMode::Queued;
    aaxhost::Instance* reportingInstance = nullptr;
    ASSERT_TRUE(host.createInstance(reportingInstance, queued));
    ASSERT_TRUE(reportingInstance->initialize());
    constexpr int kBlocks = 2000;
    constexpr int kSamples = 128;
    reportingInstance->automation()->reserve(kBlocks * 8);
    aaxhost::RenderContext& context = reportingInstance->renderContext();
    context.prepare(kSamples);
    void* contexts[1] = {context.contextPointer()};
    proc(contexts, contexts + 1); // the first block announces the display update
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (reporting.resyncs.load() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        pumpHostMainThread(host);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(reporting.resyncs.load(), 0) << "forwarding runs: reports go back to the core";

    std::size_t allocations = 0;
    blockingcalls::Tally blocking;
    std::atomic<bool> done{false};
    std::thread renderer(
        [&]
        {
            for (int block = 0; block < kBlocks; ++block)
            {
                std::lock_guard<std::recursive_mutex> hostLock(context.renderLock());
                alloccount::Scope counting;
                blockingcalls::Scope blockingCounting;
                proc(contexts, contexts + 1);
                allocations += counting.count();
            }
            blocking = blockingcalls::tally();
            done = true;
        });
    while (!done)
    {
        reportingInstance->idle(); // applies the requested values on this thread
        std::this_thread::yield();
    }
    renderer.join();
    reportingInstance->idle();

    EXPECT_EQ(reporting.reports.load(), kBlocks);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(blocking.otherCalls, 0u);
    if (blockingcalls::counts())
    {
        EXPECT_EQ(blocking.locks, static_cast<std::size_t>(kBlocks))
            << "one lock per block: the callback lock";
        EXPECT_EQ(blocking.distinctLocks, 1u);
    }
    host.destroyInstance(reportingInstance);
    controlProc()->script = &script;
}

TEST_F(RenderThread, TheCountersSeeACoreThatAllocatesAndYieldsOnTheRenderThread)
{
    // The render test's zeros mean something only if the counters see the core's own calls on
    // that thread, through whatever way the platform counts them.
    constexpr int kBlocks = 8;
    aaxhost::RenderContext& context = instance->renderContext();
    context.prepare(128);
    void* contexts[1] = {context.contextPointer()};
    proc(contexts, contexts + 1); // the first block may set things up
    BusyCoreScript busy;
    controlProc()->script = &busy;
    std::size_t allocations = 0;
    blockingcalls::Tally blocking;
    std::thread renderer(
        [&]
        {
            for (int block = 0; block < kBlocks; ++block)
            {
                alloccount::Scope counting;
                blockingcalls::Scope blockingCounting;
                proc(contexts, contexts + 1);
                allocations += counting.count();
            }
            blocking = blockingcalls::tally();
        });
    renderer.join();
    controlProc()->script = &script;

    if (alloccount::countsMalloc())
    {
        EXPECT_EQ(allocations, static_cast<std::size_t>(kBlocks));
    }
    if (blockingcalls::counts())
    {
        EXPECT_EQ(blocking.otherCalls, static_cast<std::size_t>(kBlocks));
    }
}

TEST_F(RenderThread, PacketsReachTheCoreInTimeOrderWhateverOrderTheyCameIn)
{
    // Equal times keep their arrival order; an empty packet carries nothing; a time past the
    // block lands on its last sample; a short system-exclusive message travels too.
    const std::vector<AAX_CMidiPacket> packets = {
        {10, 3, {0x90, 1, 1, 0}, 0},  {10, 3, {0x90, 2, 1, 0}, 0},   {3, 3, {0x90, 3, 1, 0}, 0},
        {10, 3, {0x80, 4, 0, 0}, 0},  {5, 0, {0x90, 5, 1, 0}, 0},    {7, 2, {0xD0, 6, 0, 0}, 0},
        {600, 3, {0xB0, 7, 9, 0}, 0}, {2, 3, {0xF0, 8, 0xF7, 0}, 0}, {511, 3, {0x80, 9, 0, 0}, 0},
        {0, 3, {0x90, 10, 1, 0}, 0},
    };
    const std::vector<std::array<int, 3>> expected = {
        {0, 0x90, 10}, {2, 0xF0, 8},  {3, 0x90, 3},   {7, 0xD0, 6},   {10, 0x90, 1},
        {10, 0x90, 2}, {10, 0x80, 4}, {511, 0xB0, 7}, {511, 0x80, 9},
    };
    script.recordEvents = true;
    instance->setMidi(packets);
    ASSERT_TRUE(instance->render(512));
    EXPECT_EQ(script.lastEvents, expected);

    // The same packets in time order (times past the block counted as its last sample) arrive the same way.
    std::vector<AAX_CMidiPacket> sorted = packets;
    const auto sample = [](const AAX_CMidiPacket& p) { return std::min<uint32_t>(p.mTimestamp, 511); };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const AAX_CMidiPacket& a, const AAX_CMidiPacket& b)
                     { return sample(a) < sample(b); });
    instance->setMidi(sorted);
    ASSERT_TRUE(instance->render(512));
    EXPECT_EQ(script.lastEvents, expected);
}
