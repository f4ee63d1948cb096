// A core that reports every value it is given straight back with audioMasterAutomate, from inside
// its own setParameter, as several real cores do.
#include "core_host/VstOpcodes.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

class EchoingCore : public ::testing::Test, protected ProcessorFixture
{
protected:
    void SetUp() override
    {
        core.log.entryHook = [this](AEffect*, audioMasterCallback callback) { host = callback; };
        core.log.callHook = [this](const TestCoreCall& call)
        {
            if (call.kind == TestCoreCall::setParameter && call.effect->resvd1 != 0)
                host(call.effect, audioMasterAutomate, call.index, 0, nullptr, call.opt);
        };
        build();
        // Forwarding runs once the core's first display update has been resynchronised.
        callHost(audioMasterUpdateDisplay);
        for (int tick = 0; tick < 3; ++tick)
            processor->timerCallback();
        ASSERT_FALSE(processor->isForwardingSuspended());
        core.log.clear();
        listener.clear();
    }

    int coreSets(int index) const
    {
        int count = 0;
        for (const auto& call : core.log.calls())
            count += call.kind == TestCoreCall::setParameter && call.index == index ? 1 : 0;
        return count;
    }

    audioMasterCallback host = nullptr;
};

TEST_F(EchoingCore, HostValueReachesTheCoreOnceAndTheEchoEndsThere)
{
    // The echo of the value being handed over is a cycle: it goes neither back to the core nor
    // to the listeners, who are the ones setting that value.
    OMBRETTE_BEGIN_INDEX_PARAMETER_API
    processor->setParameter(2, 0.3f);
    OMBRETTE_END_INDEX_PARAMETER_API
    EXPECT_EQ(coreSets(2), 1);
    EXPECT_TRUE(listener.events().empty());
}

TEST_F(EchoingCore, CoreReportedChangeIsNotHandedBackEndlessly)
{
    callHost(audioMasterAutomate, 1, 0, nullptr, 0.75f);
    // parameterChangedByCore hands the value to the core once; the core's echo stops there.
    EXPECT_EQ(coreSets(1), 1);
    const auto events = listener.events();
    ASSERT_EQ(events.size(), 1u) << "the report, not the core's echo of it";
    EXPECT_EQ(events[0].index, 1);
    EXPECT_EQ(events[0].value, 0.75f);
}

TEST_F(EchoingCore, ScanFinishesWithItsOwnCallsOnly)
{
    EXPECT_EQ(processor->scanParameterSteps(0), 101);
    EXPECT_EQ(coreSets(0), 102);
}

TEST_F(EchoingCore, OtherParametersStillReachTheCoreFromInsideACall)
{
    // The core reports a different parameter while it is given one: that one is handed on.
    core.log.callHook = [this](const TestCoreCall& call)
    {
        if (call.kind == TestCoreCall::setParameter && call.index == 0)
            host(call.effect, audioMasterAutomate, 3, 0, nullptr, 0.5f);
    };
    OMBRETTE_BEGIN_INDEX_PARAMETER_API
    processor->setParameter(0, 0.1f);
    OMBRETTE_END_INDEX_PARAMETER_API
    EXPECT_EQ(coreSets(0), 1);
    EXPECT_EQ(coreSets(3), 1);
}
