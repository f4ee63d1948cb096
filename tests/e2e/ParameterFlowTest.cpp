// How values travel between the host and the core through the whole plug-in: the setParameter
// calls a core that behaves gets (counted, for a host that applies a requested value at once and
// for one that applies it later), and what host and core hold once a core's reports would never
// end (an echo of every value, a ring of linked parameters) or run deeper than a thread may go.
#include "StagedBundle.h"
#include "e2e/NativeMessages.h"
#include "host/Host.h"
#include "platform/PlatformTesting.h"
#include "support/TestCoreSession.h"

#include "aax_support/AAX_CChunkDataParser.h"
#include "core_host/VstOpcodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using aaxhost::AutomationCall;
using aaxhost::AutomationMode;

namespace
{

constexpr uint32_t kControlsChunk = AAX_FourCC("elck");

const char* modeName(AutomationMode mode)
{
    return mode == AutomationMode::Immediate ? "a host that applies at once" : "a host that applies later";
}

} // namespace

class ParameterFlow : public ::testing::Test
{
protected:
    ParameterFlow() : bundle(StagedBundle::testCore("main")), core(bundle.corePath())
    {
        core.log.entryHook = [this](AEffect*, audioMasterCallback callback) { coreHost = callback; };
        core.log.shape = [this](AEffect& effect) { effect.numParams = parameters; };
    }

    void SetUp() override
    {
        platform::takeMessageBoxes();
        ASSERT_TRUE(host.load(bundle.modulePath())) << bundle.modulePath();
        ASSERT_TRUE(host.startUp());
        ASSERT_TRUE(host.registerPlugin());
    }

    aaxhost::Instance& newInstance(AutomationMode mode)
    {
        aaxhost::InstanceOptions options;
        options.automation = mode;
        aaxhost::Instance* instance = nullptr;
        const auto status = host.createInstance(instance, options);
        EXPECT_TRUE(status) << status.message();
        const auto initialised = instance->initialize();
        EXPECT_TRUE(initialised) << initialised.message();
        return *instance;
    }

    // Host values reach the core once the core's first display update has been resynchronised.
    void startForwarding(aaxhost::Instance& instance)
    {
        core.log.clear();
        coreHost(core.log.lastEffect(), audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!resynced() && std::chrono::steady_clock::now() < deadline)
        {
            pumpHostMainThread(host);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(resynced());
        applyQueued(instance); // the resync's requests, which a host that applies later still holds
        core.log.clear();
        instance.automation()->clearCalls();
    }

    bool resynced() const
    {
        for (const auto& call : core.log.calls())
            if (call.kind == TestCoreCall::dispatcher && call.opcode == effGetProgram)
                return true;
        return false;
    }

    // The core reports a change, as from its editor.
    void reportAsCore(int index, float value)
    {
        coreHost(core.log.lastEffect(), audioMasterAutomate, index, 0, nullptr, value);
    }

    std::vector<float> coreSets(int index) const
    {
        std::vector<float> values;
        for (const auto& call : core.log.calls())
            if (call.kind == TestCoreCall::setParameter && call.index == index)
                values.push_back(call.opt);
        return values;
    }

    int requestsFor(aaxhost::Instance& instance, const std::string& id) const
    {
        int count = 0;
        for (const auto& call : instance.automation()->calls())
            count += call.kind == AutomationCall::Kind::SetValueRequest && call.parameterID == id ? 1 : 0;
        return count;
    }

    // A host that applies later does so at its idle; its requests may lead to more.
    static void applyQueued(aaxhost::Instance& instance)
    {
        for (int round = 0; round < 1000 && instance.automation()->deliverQueued() > 0; ++round)
        {
        }
        EXPECT_EQ(instance.automation()->queuedRequests(), 0u);
    }

    // Every core parameter holds the same value in the host (its AAX parameter, as the controls
    // chunk stores it) and in the core (its getParameter, which the host reads live).
    void expectHostAndCoreAgree(aaxhost::Instance& instance)
    {
        aaxhost::Chunk controls;
        ASSERT_TRUE(instance.saveChunk(kControlsChunk, controls));
        AAX_CChunkDataParser parser;
        parser.LoadChunk(controls.record());
        for (int index = 0; index < parameters; ++index)
        {
            const std::string id = std::to_string(index);
            double hostHolds = -1.0;
            double coreHolds = -2.0;
            ASSERT_TRUE(parser.FindDouble(id.c_str(), &hostHolds)) << id;
            instance.effect()->GetParameterNormalizedValue(id.c_str(), &coreHolds);
            EXPECT_FLOAT_EQ(static_cast<float>(hostHolds), static_cast<float>(coreHolds))
                << "parameter " << id;
        }
    }

    double coreValue(aaxhost::Instance& instance, int index)
    {
        double value = -1.0;
        instance.effect()->GetParameterNormalizedValue(std::to_string(index).c_str(), &value);
        return value;
    }

    int parameters = 4;
    StagedBundle bundle;
    TestCoreSession core;
    audioMasterCallback coreHost = nullptr;
    aaxhost::Host host;
};

TEST_F(ParameterFlow, ACoresOwnChangeComesBackToItThreeTimes)
{
    // The report is handed back with the listeners' notification, once more as the effect asks
    // the host to apply it, and a third time when the host applies it: at once, or at its idle.
    for (const auto mode : {AutomationMode::Immediate, AutomationMode::Queued})
    {
        SCOPED_TRACE(modeName(mode));
        auto& instance = newInstance(mode);
        startForwarding(instance);
        reportAsCore(1, 0.25f);
        if (mode == AutomationMode::Queued)
        {
            EXPECT_EQ(coreSets(1), (std::vector<float>{0.25f, 0.25f})) << "before the host's idle";
            applyQueued(instance);
        }
        EXPECT_EQ(coreSets(1), (std::vector<float>{0.25f, 0.25f, 0.25f}));
        EXPECT_EQ(requestsFor(instance, "1"), 1);
        expectHostAndCoreAgree(instance);
        host.destroyInstance(&instance);
    }
}

TEST_F(ParameterFlow, ALinkedParameterIsSetSixTimesForOneHostChange)
{
    // Setting parameter 0 makes the core report parameter 1 with the same value. The host's
    // change reaches the core twice (applied, then passed on at once), and each time the core's
    // report of parameter 1 comes back three times.
    core.log.callHook = [this](const TestCoreCall& call)
    {
        if (call.kind == TestCoreCall::setParameter && call.index == 0 && call.effect->resvd1 != 0)
            coreHost(call.effect, audioMasterAutomate, 1, 0, nullptr, call.opt);
    };
    auto& instance = newInstance(AutomationMode::Immediate);
    startForwarding(instance);
    instance.effect()->SetParameterNormalizedValue("0", 0.4);
    EXPECT_EQ(coreSets(0).size(), 2u);
    EXPECT_EQ(coreSets(1), std::vector<float>(6, 0.4f));
    expectHostAndCoreAgree(instance);
}

TEST_F(ParameterFlow, ACoreThatEchoesEveryValueGetsEachHostValueOnceAndEndsInAgreement)
{
    // The core reports every value it is given from inside setParameter: handed back, that would
    // never end. Each hand-over reaches the core once; the echo reaches the host only.
    core.log.callHook = [this](const TestCoreCall& call)
    {
        if (call.kind == TestCoreCall::setParameter && call.effect->resvd1 != 0)
            coreHost(call.effect, audioMasterAutomate, call.index, 0, nullptr, call.opt);
    };
    for (const auto mode : {AutomationMode::Immediate, AutomationMode::Queued})
    {
        SCOPED_TRACE(modeName(mode));
        auto& instance = newInstance(mode);
        startForwarding(instance);
        instance.effect()->SetParameterNormalizedValue("2", 0.3);
        applyQueued(instance);
        EXPECT_EQ(coreSets(2), std::vector<float>(2, 0.3f)) << "applied by the host, and passed on at once";
        EXPECT_EQ(coreValue(instance, 2), static_cast<double>(0.3f));
        expectHostAndCoreAgree(instance);
        host.destroyInstance(&instance);
    }
}

TEST_F(ParameterFlow, AChainOfLinkedParametersLeavesHostAndCoreAgreeing)
{
    // Setting parameter i makes the core report i + 1 with the same value, which it takes only
    // when it is handed back: 40 links, deeper than one thread follows them, and each report
    // coming back three times would set off 3^40 hand-overs. Wherever the chain ends, the host is
    // told what the core holds there.
    parameters = 40;
    core.log.callHook = [this](const TestCoreCall& call)
    {
        if (call.kind == TestCoreCall::setParameter && call.index + 1 < parameters &&
            call.effect->resvd1 != 0)
            coreHost(call.effect, audioMasterAutomate, call.index + 1, 0, nullptr, call.opt);
    };
    auto& instance = newInstance(AutomationMode::Immediate);
    startForwarding(instance);
    instance.effect()->SetParameterNormalizedValue("0", 0.6);
    EXPECT_EQ(coreValue(instance, 0), static_cast<double>(0.6f));
    EXPECT_EQ(coreValue(instance, 20), static_cast<double>(0.6f)) << "well within the depth followed";
    expectHostAndCoreAgree(instance);
}

TEST_F(ParameterFlow, ARingOfLinkedParametersEndsWithHostAndCoreAgreeing)
{
    // Parameter i reports (i + 1) mod 3 with half its value, and the ring comes back to the
    // parameter being set. Both end with the value set on the first parameter and the halved
    // values the ring carried to the others; the first parameter's report from inside its own
    // setParameter ends the ring.
    parameters = 3;
    core.log.callHook = [this](const TestCoreCall& call)
    {
        if (call.kind == TestCoreCall::setParameter && call.effect->resvd1 != 0)
            coreHost(call.effect, audioMasterAutomate, (call.index + 1) % 3, 0, nullptr, call.opt * 0.5f);
    };
    auto& instance = newInstance(AutomationMode::Immediate);
    startForwarding(instance);
    instance.effect()->SetParameterNormalizedValue("0", 0.8);
    EXPECT_EQ(coreValue(instance, 0), static_cast<double>(0.8f));
    EXPECT_EQ(coreValue(instance, 1), static_cast<double>(0.4f));
    EXPECT_EQ(coreValue(instance, 2), static_cast<double>(0.2f));
    expectHostAndCoreAgree(instance);
}

TEST_F(ParameterFlow, ReportsDuringInitialisationReachTheParametersAlreadyMade)
{
    // Setting parameter 1 makes the core report parameter 0. Its scan inside EffectInit sets it
    // 102 times, and each report asks the host to apply parameter 0, which exists by then.
    core.log.callHook = [this](const TestCoreCall& call)
    {
        if (call.kind == TestCoreCall::setParameter && call.index == 1 && call.effect->resvd1 != 0)
            coreHost(call.effect, audioMasterAutomate, 0, 0, nullptr, call.opt);
    };
    auto& instance = newInstance(AutomationMode::Queued);
    EXPECT_EQ(requestsFor(instance, "0"), 102);
    EXPECT_EQ(requestsFor(instance, "1"), 0);
}
