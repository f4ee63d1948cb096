// The whole plug-in over a core that does what real cores do and ours did not: reports from
// inside every call and from a thread of its own, linked parameters, absurd and changing counts,
// null function pointers, non-finite values, degenerate editor rectangles and chunks no host can
// carry. Whatever the core does, the host process lives on and the host sees sane answers.
#include "StagedBundle.h"
#include "aax_support/AAX_CChunkDataParser.h"
#include "cores/test/HostileScript.h"
#include "e2e/NativeMessages.h"
#include "host/Host.h"
#include "host/HostString.h"
#include "platform/PlatformTesting.h"
#include "support/TestCoreSession.h"

#include "core_host/VstOpcodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr uint32_t kStateChunk = AAX_FourCC("All ");
constexpr uint32_t kControlsChunk = AAX_FourCC("elck");
constexpr const char* kRefusal = "Plug-in core lib failed to load.";

bool isNormalised(double value)
{
    return std::isfinite(value) && value >= 0.0 && value <= 1.0;
}

} // namespace

class HostileCore : public ::testing::Test
{
protected:
    HostileCore() : bundle(StagedBundle::testCore("main")), core(bundle.corePath()) { core.use(&script); }
    ~HostileCore() override
    {
        script.stopThread();
        core.use(nullptr);
    }

    void SetUp() override
    {
        platform::takeMessageBoxes();
        ASSERT_TRUE(host.load(bundle.modulePath())) << bundle.modulePath();
        ASSERT_TRUE(host.startUp());
        ASSERT_TRUE(host.registerPlugin());
    }

    aaxhost::Instance& newInstance(std::size_t component = 2)
    {
        aaxhost::InstanceOptions options;
        options.component = component;
        aaxhost::Instance* instance = nullptr;
        const auto status = host.createInstance(instance, options);
        EXPECT_TRUE(status) << status.message();
        const auto initialised = instance->initialize();
        EXPECT_TRUE(initialised) << initialised.message();
        return *instance;
    }

    int32_t parameterCount(aaxhost::Instance& instance)
    {
        int32_t count = 0;
        EXPECT_EQ(instance.effect()->GetNumberOfParameters(&count), 0);
        return count;
    }

    // Everything a host does with an instance, from blocks to chunks to the editor, ending with
    // Uninitialize and the release.
    void liveThrough(aaxhost::Instance& instance)
    {
        for (int block = 0; block < 4; ++block)
            EXPECT_TRUE(instance.render(256));
        instance.effect()->SetParameterNormalizedValue("1", 0.4);
        EXPECT_TRUE(instance.idle());
        std::vector<aaxhost::Chunk> chunks;
        EXPECT_TRUE(instance.saveChunks(chunks));
        EXPECT_TRUE(instance.restoreChunks(chunks));
        if (instance.openEditor({aaxhost::ContainerMode::View, AAX_eViewContainer_Type_HWND, nullptr}))
        {
            AAX_Point size{0, 0};
            instance.editor()->viewSize(size);
            instance.editor()->timerWakeup();
            EXPECT_TRUE(instance.closeEditor());
        }
        host.destroyInstance(&instance);
    }

    // The core announces a display update; the plug-in's timer resynchronises three ticks later.
    void announceDisplayUpdate(aaxhost::Instance& instance, int parameters = 4)
    {
        script.host()(script.effect(), audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto requests = [&]
        {
            int count = 0;
            for (const auto& call : instance.automation()->calls())
                count += call.kind == aaxhost::AutomationCall::Kind::SetValueRequest ? 1 : 0;
            return count;
        };
        const int before = requests();
        while (requests() < before + parameters && std::chrono::steady_clock::now() < deadline)
        {
            pumpHostMainThread(host);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(requests(), before + parameters) << "the resync pushed every core value";
    }

    StagedBundle bundle;
    TestCoreSession core;
    HostileScript script;
    aaxhost::Host host;
};

TEST_F(HostileCore, ReportsFromInsideEveryCallOfAnInstancesLife)
{
    // Each row reports from inside a different stage: construction and preparation, the scan,
    // chunks, the editor, rendering, and destruction (the suspend the release sends and effClose).
    const struct
    {
        const char* stage;
        std::vector<VstInt32> opcodes;
        bool fromSetParameter, fromGetParameter, fromProcess, fromEntry;
    } rows[] = {
        {"construction", {effMainsChanged, effSetSampleRate, effSetBlockSize}, false, false, false, true},
        {"scan",
         {effGetParamDisplay, effGetParamName, effGetParamLabel, effCanBeAutomated},
         true,
         true,
         false,
         false},
        {"chunks",
         {effGetChunk, effSetChunk, effGetProgram, effSetProgram, effGetProgramName},
         false,
         false,
         false,
         false},
        {"editor", {effEditOpen, effEditGetRect, effEditIdle, effEditClose}, false, false, false, false},
        {"rendering", {effProcessEvents}, false, false, true, false},
        {"destruction", {effMainsChanged, effClose}, false, false, false, false},
    };
    for (const auto& row : rows)
    {
        for (const bool loud : {false, true})
        {
            SCOPED_TRACE(std::string(row.stage) + (loud ? " with gestures and display updates" : ""));
            script.how = {};
            for (const VstInt32 opcode : row.opcodes)
                script.how.reportFromOpcodes |= std::uint64_t{1} << opcode;
            script.how.reportFromSetParameter = row.fromSetParameter;
            script.how.reportFromGetParameter = row.fromGetParameter;
            script.how.reportFromProcess = row.fromProcess;
            script.how.reportFromEntry = row.fromEntry;
            script.how.gestures = loud;
            script.how.updateDisplay = loud;
            const int before = script.reports();
            auto& instance = newInstance();
            EXPECT_EQ(parameterCount(instance), 5);
            liveThrough(instance);
            EXPECT_GT(script.reports(), before);
        }
    }
}

TEST_F(HostileCore, AThreadOfTheCoreReportsThroughoutTheInstancesLife)
{
    script.how.workerThread = true;
    script.how.gestures = true;
    script.how.updateDisplay = true;
    for (int round = 0; round < 8; ++round)
    {
        auto& instance = newInstance(static_cast<std::size_t>(round % 3));
        liveThrough(instance);
    }
    // A host may hold the object a while after Uninitialize; the core goes on reporting meanwhile.
    for (int round = 0; round < 8; ++round)
    {
        auto& instance = newInstance();
        EXPECT_TRUE(instance.render(128));
        AAX_IACFEffectParameters_V2* effect = instance.effect();
        effect->AddRef();
        host.destroyInstance(&instance); // Uninitialize, then the host's own reference goes
        const int reports = script.threadReports();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (script.threadReports() < reports + 50 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        double value = 0.0;
        effect->GetParameterNormalizedValue("0", &value);
        effect->Release(); // destruction: suspend and effClose, the thread still running into them
    }
    EXPECT_GT(script.threadReports(), 0);
}

TEST_F(HostileCore, LinkedParametersEndEveryCycleAndTheValueReachesTheCore)
{
    // Setting one parameter makes the core report the next: a left/right pair, a ring of four, and
    // a ring of 64, whose chain of hand-overs ends after 32 parameters.
    for (const VstInt32 count : {2, 4, 64})
    {
        SCOPED_TRACE(std::to_string(count) + " linked parameters");
        script.how = {};
        script.how.numParams = count;
        script.how.link = 1;
        script.how.reportFromSetParameter = true;
        auto& instance = newInstance();
        announceDisplayUpdate(instance, count);
        const int before = script.reports();
        ASSERT_EQ(instance.effect()->SetParameterNormalizedValue("0", 0.3), 0);
        const VstInt32 reached = std::min(count, 32);
        EXPECT_GE(script.reports() - before, reached) << "each parameter handed over reported the next";
        for (VstInt32 index = 0; index < count; ++index)
        {
            double value = 0.0;
            instance.effect()->GetParameterNormalizedValue(std::to_string(index).c_str(), &value);
            EXPECT_NEAR(value, index < reached ? 0.3 : 0.0, 1e-6) << "parameter " << index;
        }
        host.destroyInstance(&instance);
    }
}

TEST_F(HostileCore, ExceptionsThrownByTheCoreNeverReachTheHost)
{
    // Each call the core throws out of counts as failed, with the answer a missing core gives;
    // the instance lives on through blocks, values, chunks, the editor and its release.
    const auto bit = [](VstInt32 opcode) { return std::uint64_t{1} << opcode; };
    const struct
    {
        const char* from;
        std::function<void(HostileBehaviour&)> shape;
    } rows[] = {
        {"effMainsChanged", [&](HostileBehaviour& b) { b.throwFromOpcodes = bit(effMainsChanged); }},
        {"effSetChunk and effGetChunk",
         [&](HostileBehaviour& b)
         {
             b.flags |= effFlagsProgramChunks;
             b.throwFromOpcodes = bit(effSetChunk) | bit(effGetChunk);
         }},
        {"effGetParamDisplay", [&](HostileBehaviour& b) { b.throwFromOpcodes = bit(effGetParamDisplay); }},
        {"effEditOpen, effEditGetRect and effEditIdle", [&](HostileBehaviour& b)
         { b.throwFromOpcodes = bit(effEditOpen) | bit(effEditGetRect) | bit(effEditIdle); }},
        {"processReplacing", [](HostileBehaviour& b) { b.throwFromProcess = true; }},
        {"setParameter and getParameter",
         [](HostileBehaviour& b) { b.throwFromSetParameter = b.throwFromGetParameter = true; }},
        {"every opcode but effClose",
         [&](HostileBehaviour& b) { b.throwFromOpcodes = ~std::uint64_t{0} & ~bit(effClose); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string("thrown from ") + row.from);
        script.how = {};
        row.shape(script.how);
        auto& instance = newInstance();
        EXPECT_EQ(parameterCount(instance), 5);
        announceDisplayUpdate(instance);
        liveThrough(instance);
    }
}

TEST_F(HostileCore, UninitializeAndReleaseReturnWhileTheCoresThreadWaitsForTheHostsMainThread)
{
    // The host serves automation requests on its main thread: a report from the core's own thread
    // waits there until the main thread's idle, and that thread uninitialises and releases the
    // instance meanwhile. Both return; the object goes once the held-up report has left.
    script.how = {};
    script.how.workerThread = true;
    aaxhost::InstanceOptions options;
    options.component = 2;
    options.automation = aaxhost::AutomationMode::ServedByMainThread;
    aaxhost::Instance* instance = nullptr;
    ASSERT_TRUE(host.createInstance(instance, options));
    ASSERT_TRUE(instance->initialize());
    const auto delegate = aaxhost::ComPtr<aaxhost::AutomationDelegate>::share(instance->automation());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto until = [&](auto done, auto step)
    {
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return script.threadReports() >= 20; }, [&] { instance->idle(); }));
    ASSERT_TRUE(until([&] { return delegate->queuedRequests() > 0; }, [] {}))
        << "a report waits for this thread";

    host.destroyInstance(instance);

    // Served now (dropped: the instance is gone), the report leaves; the object, kept meanwhile
    // (the module may not be unloaded), goes with its core on the host's next call.
    const auto canUnloadNow = host.bundle().symbol<ACFCanUnloadNowProc>(acfentry::kCanUnloadNow);
    EXPECT_TRUE(until([&] { return script.effect() == nullptr; },
                      [&]
                      {
                          delegate->deliverQueued();
                          canUnloadNow(host.hostUnknown());
                      }))
        << "the core was closed once the report had left";
}

TEST_F(HostileCore, CountsAreCheckedOnceAtBinding)
{
    // A refused core leaves an instance with the master bypass alone, after the one message.
    const struct
    {
        const char* what;
        std::function<void(HostileBehaviour&)> shape;
        int32_t parameters; // the instance's, the master bypass included; 1 when refused
        bool refused;
    } rows[] = {
        {"negative parameter count", [](HostileBehaviour& b) { b.numParams = -7; }, 1, false},
        {"no parameters", [](HostileBehaviour& b) { b.numParams = 0; }, 1, false},
        {"negative program and channel counts",
         [](HostileBehaviour& b) { b.numPrograms = b.numInputs = b.numOutputs = -1; }, 5, false},
        {"parameters beyond the limit", [](HostileBehaviour& b) { b.numParams = 16385; }, 1, true},
        {"parameters near INT_MAX", [](HostileBehaviour& b) { b.numParams = INT_MAX; }, 1, true},
        {"programs near INT_MAX", [](HostileBehaviour& b) { b.numPrograms = INT_MAX - 1; }, 1, true},
        {"inputs near INT_MAX", [](HostileBehaviour& b) { b.numInputs = INT_MAX; }, 1, true},
        {"outputs near INT_MAX", [](HostileBehaviour& b) { b.numOutputs = INT_MAX; }, 1, true},
        {"null dispatcher", [](HostileBehaviour& b) { b.nullDispatcher = true; }, 1, true},
        {"null setParameter", [](HostileBehaviour& b) { b.nullSetParameter = true; }, 1, true},
        {"null getParameter", [](HostileBehaviour& b) { b.nullGetParameter = true; }, 1, true},
        {"null processReplacing (a core with process only)",
         [](HostileBehaviour& b) { b.nullProcessReplacing = true; }, 1, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        script.how = {};
        row.shape(script.how);
        const bool onStandardError = platform::canInjectFailures();
        if (onStandardError)
            testing::internal::CaptureStderr(); // the module's message boxes are lines there
        auto& instance = newInstance(1);
        std::string messages;
        if (onStandardError)
            messages = testing::internal::GetCapturedStderr();
        else
            for (const auto& box : platform::takeMessageBoxes())
                messages += "[message box] " + box.text + "\n";
        EXPECT_EQ(parameterCount(instance), row.parameters);
        EXPECT_EQ(messages, row.refused ? std::string("[message box] ") + kRefusal + "\n" : "");
        // The instance lives on: blocks pass through, state saves and restores.
        std::fill(instance.inputs()[0].begin(), instance.inputs()[0].end(), 0.25f);
        EXPECT_TRUE(instance.render(64));
        liveThrough(instance);
    }
}

TEST_F(HostileCore, CountsThatChangeAfterConstructionAreNotFollowed)
{
    for (const VstInt32 later : {1, 64, 5000})
    {
        SCOPED_TRACE("the core shows " + std::to_string(later) +
                     " parameters and programs from its second resume");
        script.how = {};
        script.how.numParamsAfterResume = later;
        script.how.numProgramsAfterResume = later;
        auto& instance = newInstance();
        EXPECT_EQ(parameterCount(instance), 5) << "the four parameters the core had when bound";
        for (const char* id : {"0", "3", "4", "63"})
        {
            double value = 0.0;
            instance.effect()->SetParameterNormalizedValue(id, 0.5);
            instance.effect()->GetParameterNormalizedValue(id, &value);
            aaxhost::HostString text;
            instance.effect()->GetParameterValueString(id, &text, 16);
        }
        liveThrough(instance);
    }
}

TEST_F(HostileCore, ValuesFromTheCoreAreMadeFiniteBeforeTheHostSeesThem)
{
    using Value = HostileBehaviour::Value;
    for (const Value kind : {Value::nan, Value::infinity, Value::negativeInfinity, Value::outOfRange})
    {
        SCOPED_TRACE("getParameter answer kind " + std::to_string(static_cast<int>(kind)));
        script.how = {};
        script.how.value = kind;
        auto& instance = newInstance();
        announceDisplayUpdate(instance);
        for (const char* id : {"0", "1", "2", "3"})
        {
            double value = -1.0;
            instance.effect()->GetParameterNormalizedValue(id, &value);
            EXPECT_TRUE(isNormalised(value)) << id << ": " << value;
        }

        // The host's controls state holds the values it was given; the state blob, a parameter
        // dump of big-endian floats after each 64-byte program name, keeps the core's own floats
        // for the core to have back.
        aaxhost::Chunk controls;
        ASSERT_TRUE(instance.saveChunk(kControlsChunk, controls));
        AAX_CChunkDataParser parser;
        parser.LoadChunk(controls.record());
        for (const char* id : {"0", "1", "2", "3"})
        {
            double value = -1.0;
            ASSERT_TRUE(parser.FindDouble(id, &value)) << id;
            EXPECT_TRUE(isNormalised(value)) << id << ": " << value;
        }
        aaxhost::Chunk state;
        ASSERT_TRUE(instance.saveChunk(kStateChunk, state));
        const auto* bytes = reinterpret_cast<const unsigned char*>(state.record()->fData);
        const int32_t programs = 3;
        const int32_t parameters = 4;
        ASSERT_GE(state.record()->fSize, 8 + programs * (64 + 4 * parameters) + 8);
        for (int32_t program = 0; program < programs; ++program)
            for (int32_t parameter = 0; parameter < parameters; ++parameter)
            {
                const unsigned char* at = bytes + 8 + program * (64 + 4 * parameters) + 64 + 4 * parameter;
                const uint32_t bits =
                    uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
                float value = 0.0f;
                std::memcpy(&value, &bits, sizeof value);
                const float answered = kind == Value::nan        ? std::numeric_limits<float>::quiet_NaN()
                                       : kind == Value::infinity ? std::numeric_limits<float>::infinity()
                                       : kind == Value::negativeInfinity
                                           ? -std::numeric_limits<float>::infinity()
                                       : parameter % 2 == 0 ? 7.5f
                                                            : -3.0f;
                uint32_t answeredBits = 0;
                std::memcpy(&answeredBits, &answered, sizeof answeredBits);
                EXPECT_EQ(bits, answeredBits) << "program " << program << " parameter " << parameter;
            }
        host.destroyInstance(&instance);
    }
}

TEST_F(HostileCore, ChunksLargerThanAHostChunkAreRefusedCleanly)
{
    // The core announces the size only: reading its bytes would run far past its 16-byte buffer.
    for (const VstIntPtr size : {VstIntPtr{INT32_MAX} - 7, VstIntPtr{1} << 32, (VstIntPtr{5} << 30) + 3})
    {
        SCOPED_TRACE("a bank chunk of " + std::to_string(size) + " bytes");
        script.how = {};
        script.how.flags |= effFlagsProgramChunks;
        script.how.chunkSize = size;
        auto& instance = newInstance();
        uint32_t announced = 0;
        ASSERT_EQ(instance.effect()->GetChunkSize(kStateChunk, &announced), 0);
        EXPECT_EQ(announced, 8u) << "the empty state";
        aaxhost::Chunk state;
        ASSERT_TRUE(instance.saveChunk(kStateChunk, state));
        EXPECT_EQ(state.record()->fSize, 8);
        EXPECT_TRUE(instance.restoreChunk(state));
        host.destroyInstance(&instance);
    }
}

TEST_F(HostileCore, EditorSizesAreOnesAWindowCanHave)
{
    const struct
    {
        const char* what;
        ERect rect;
        float width, height;
    } rows[] = {
        {"bottom above top", {200, 0, 100, 300}, 300.0f, 1.0f},
        {"empty", {0, 0, 0, 0}, 1.0f, 1.0f},
        {"right left of left", {0, 400, 300, 100}, 1.0f, 300.0f},
        {"larger than any screen", {-32768, -32768, 32767, 32767}, 16384.0f, 16384.0f},
        {"ordinary", {0, 0, 300, 500}, 500.0f, 300.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        script.how = {};
        script.how.rect = row.rect;
        auto& instance = newInstance();
        ASSERT_TRUE(
            instance.openEditor({aaxhost::ContainerMode::View, AAX_eViewContainer_Type_HWND, nullptr}));
        AAX_Point size{0, 0};
        ASSERT_TRUE(instance.editor()->viewSize(size));
        EXPECT_EQ(size.horz, row.width);
        EXPECT_EQ(size.vert, row.height);

        // A resize request, then no rectangle at all: the view keeps its size.
        script.host()(script.effect(), audioMasterSizeWindow, 0, 0, nullptr, 0.0f);
        ASSERT_TRUE(instance.editor()->timerWakeup());
        script.how.noRect = true;
        script.host()(script.effect(), audioMasterSizeWindow, 0, 0, nullptr, 0.0f);
        ASSERT_TRUE(instance.editor()->timerWakeup());
        const auto requests = instance.editor()->viewContainer()->sizeRequests();
        ASSERT_EQ(requests.size(), 1u) << "only the resize with a rectangle reached the host";
        EXPECT_EQ(requests[0].horz, row.width);
        EXPECT_EQ(requests[0].vert, row.height);
        EXPECT_TRUE(instance.closeEditor());
        host.destroyInstance(&instance);
    }
}
