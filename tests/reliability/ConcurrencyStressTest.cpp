// One instance driven from every thread a session has at once, for a bounded number of
// operations: the render thread renders blocks, a host thread sets and reads parameters and asks
// for coefficients, a GUI thread wakes the editor, the main thread runs the module's timer
// (resyncs), and the core reports automation and display updates from a thread of its own. The
// test asserts correctness only; the thread-sanitizer build adds "no data race".
#include "e2e/NativeMessages.h"
#include "e2e/StagedBundle.h"
#include "host/Host.h"
#include "platform/PlatformTesting.h"
#include "support/TestCoreSession.h"

#include "core_host/VstOpcodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

namespace
{

constexpr uint32_t kBypassField = 3;
// The run ends when every thread has done at least its share; the deadline only turns a
// deadlock into a failure instead of a hung job.
constexpr long kMinHostRounds = 2000;
constexpr long kMinEach = 500;
constexpr auto kDeadlockDeadline = std::chrono::minutes(5);

int32_t lastPostedBypass(aaxhost::Instance& instance)
{
    int32_t posted = -1;
    for (const auto& packet : instance.controller()->packets())
        if (packet.fieldIndex == kBypassField && packet.payload.size() >= sizeof(posted))
            std::memcpy(&posted, packet.payload.data(), sizeof(posted));
    return posted;
}

} // namespace

TEST(ConcurrencyStress, EveryThreadAtOnceKeepsTheLastBypassAndFinishes)
{
    StagedBundle bundle(StagedBundle::testCore("main"));
    TestCoreSession core(bundle.corePath());
    std::atomic<audioMasterCallback> coreHost{nullptr};
    core.log.entryHook = [&](AEffect*, audioMasterCallback callback) { coreHost = callback; };
    platform::takeMessageBoxes();

    aaxhost::Host host;
    ASSERT_TRUE(host.load(bundle.modulePath()));
    ASSERT_TRUE(host.startUp());
    ASSERT_TRUE(host.registerPlugin());
    aaxhost::InstanceOptions options;
    options.coefficientsBeforeRender = false; // the host thread asks for them
    aaxhost::Instance* instance = nullptr;
    ASSERT_TRUE(host.createInstance(instance, options));
    ASSERT_TRUE(instance->initialize());
    ASSERT_TRUE(instance->openEditor({aaxhost::ContainerMode::None, AAX_eViewContainer_Type_NULL, nullptr}));
    AEffect* coreEffect = core.log.lastEffect();
    ASSERT_NE(coreEffect, nullptr);
    ASSERT_NE(coreHost.load(), nullptr);
    auto* effect = instance->effect();
    aaxhost::Editor* editor = instance->editor();

    std::atomic<bool> hostDone{false};
    std::atomic<long> blocks{0}, wakeups{0}, coreReports{0}, hostOperations{0}, pumps{0};
    std::atomic<int> failures{0}, lostBypass{0};
    std::atomic<bool> timedOut{false};

    std::thread render(
        [&]
        {
            int samples = 32;
            while (!hostDone)
            {
                instance->inputs()[0].assign(static_cast<std::size_t>(samples), 0.25f);
                instance->setMidi({{0, 3, {0x90, 60, 100, 0}, 0}});
                if (!instance->render(samples))
                    ++failures;
                samples = samples == 32 ? 96 : 32; // alternating lengths re-prepare the processor
                ++blocks;
            }
        });
    std::thread gui(
        [&]
        {
            while (!hostDone)
            {
                if (!editor->timerWakeup())
                    ++failures;
                ++wakeups;
                std::this_thread::yield();
            }
        });
    std::thread coreThread(
        [&]
        {
            const audioMasterCallback callback = coreHost.load();
            for (int i = 0; !hostDone; ++i)
            {
                callback(coreEffect, audioMasterBeginEdit, i % 4, 0, nullptr, 0.0f);
                callback(coreEffect, audioMasterAutomate, i % 4, 0, nullptr,
                         static_cast<float>(i % 100) / 100.0f);
                callback(coreEffect, audioMasterEndEdit, i % 4, 0, nullptr, 0.0f);
                if (i % 8 == 0)
                    callback(coreEffect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
                ++coreReports;
                std::this_thread::yield();
            }
        });
    std::thread hostThread(
        [&]
        {
            const auto othersDone = [&]
            { return blocks >= kMinEach && wakeups >= kMinEach && coreReports >= kMinEach && pumps >= 50; };
            const auto deadline = std::chrono::steady_clock::now() + kDeadlockDeadline;
            for (long round = 0; round < kMinHostRounds || !othersDone(); ++round)
            {
                if (std::chrono::steady_clock::now() > deadline)
                {
                    timedOut = true;
                    break;
                }
                const double bypass = round % 3 == 0 ? 1.0 : 0.0;
                if (effect->SetParameterNormalizedValue("MasterBypassID", bypass) != 0)
                    ++failures;
                effect->SetParameterNormalizedValue(std::to_string(round % 4).c_str(),
                                                    static_cast<double>(round % 10) / 10.0);
                double value = 0.0;
                effect->GetParameterNormalizedValue(std::to_string(round % 4).c_str(), &value);
                if (effect->GenerateCoefficients() != 0)
                    ++failures;
                hostOperations += 4;
                // Reading every packet back is costly, so the bypass is checked every so often.
                if (round % 50 == 0 && lastPostedBypass(*instance) != static_cast<int32_t>(bypass))
                    ++lostBypass;
            }
            // The last value set before the last GenerateCoefficients is what the host holds.
            effect->SetParameterNormalizedValue("MasterBypassID", 1.0);
            effect->GenerateCoefficients();
            hostOperations += 2;
            hostDone = true;
        });

    // The main thread runs the module's timer until the others are done.
    while (!hostDone)
    {
        pumpHostMainThread(host);
        ++pumps;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    render.join();
    gui.join();
    coreThread.join();
    hostThread.join();

    std::cout << "stress: " << blocks << " blocks, " << hostOperations << " host operations, " << wakeups
              << " editor wake-ups, " << coreReports << " core report rounds, " << pumps << " timer pumps\n";
    EXPECT_FALSE(timedOut) << "a thread made no progress: deadlock";
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(lostBypass, 0) << "a bypass value set before GenerateCoefficients was not posted";
    EXPECT_EQ(lastPostedBypass(*instance), 1) << "the last bypass posted is the last one set";
    instance->inputs()[0].assign(16, 0.5f);
    ASSERT_TRUE(instance->render(16));
    EXPECT_EQ(instance->outputs()[0][3], 0.5f);
    EXPECT_TRUE(instance->closeEditor());
    EXPECT_TRUE(host.shutDown());
}
