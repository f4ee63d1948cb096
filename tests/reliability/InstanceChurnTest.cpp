// A thousand instances, each with an editor object, made and destroyed in one process: the
// module's and the host's live objects return to zero, memory, files and threads do not grow,
// and the module unloads and loads again.
#include "e2e/NativeMessages.h"
#include "e2e/StagedBundle.h"
#include "host/Host.h"
#include "host/RefCounted.h"
#include "platform/PlatformTesting.h"
#include "reliability/ProcessResources.h"
#include "support/TestCoreSession.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{

constexpr int kInstances = 1000;
constexpr int kWarmUp = 50;

void createAndDestroy(aaxhost::Host& host, TestCoreSession& core, int count)
{
    for (int i = 0; i < count; ++i)
    {
        aaxhost::Instance* instance = nullptr;
        ASSERT_TRUE(host.createInstance(instance, {}));
        ASSERT_TRUE(instance->initialize());
        ASSERT_TRUE(
            instance->openEditor({aaxhost::ContainerMode::None, AAX_eViewContainer_Type_NULL, nullptr}));
        ASSERT_TRUE(instance->editor()->timerWakeup());
        ASSERT_TRUE(instance->render(64));
        host.destroyInstance(instance);
        pumpHostMainThread(host);
        core.log.clear(); // the test core's record of calls is the test's, not the module's
    }
}

} // namespace

TEST(InstanceChurn, AThousandInstancesLeaveNothingBehind)
{
    StagedBundle bundle(StagedBundle::testCore("main"));
    TestCoreSession core(bundle.corePath());
    platform::takeMessageBoxes();

    ProcessResources warm, end;
    {
        aaxhost::Host host;
        ASSERT_TRUE(host.load(bundle.modulePath()));
        ASSERT_TRUE(host.startUp());
        ASSERT_TRUE(host.registerPlugin());
        // Lazily made singletons (JUCE's timer thread, message queue, caches) settle first.
        createAndDestroy(host, core, kWarmUp);
        warm = currentProcessResources();
        createAndDestroy(host, core, kInstances - kWarmUp);
        end = currentProcessResources();
        ASSERT_TRUE(host.shutDown());
        EXPECT_EQ(host.unloadAnswer(), 0) << "no live object keeps the module";
    }
    EXPECT_EQ(aaxhost::liveHostObjects(), 0);
    std::cout << "churn: " << kInstances << " instances with editors; resident " << warm.residentBytes / 1024
              << " KiB after " << kWarmUp << ", " << end.residentBytes / 1024 << " KiB after " << kInstances
              << "; files " << warm.openFiles << " -> " << end.openFiles << "; threads " << warm.threads
              << " -> " << end.threads << "\n";
    EXPECT_LE(end.openFiles, warm.openFiles);
    EXPECT_LE(end.threads, warm.threads);
#ifndef OMBRETTE_SANITIZED
    // Allocator caches move a little; a per-instance leak of even 8 KiB would add 7.6 MiB.
    EXPECT_LT(end.residentBytes, warm.residentBytes + (4u << 20));
#endif

    // The module unloads and loads again, and its new instances work.
    aaxhost::Host again;
    ASSERT_TRUE(again.load(bundle.modulePath()));
    ASSERT_TRUE(again.startUp());
    ASSERT_TRUE(again.registerPlugin());
    createAndDestroy(again, core, 3);
    ASSERT_TRUE(again.shutDown());
    EXPECT_EQ(again.unloadAnswer(), 0);
}
