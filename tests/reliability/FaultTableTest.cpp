// What the plug-in answers when its surroundings fail: a missing or broken core, a host without
// one of its interfaces, calls out of order, extreme blocks and rates, and hostile chunks. Each
// row runs the built module inside the stand-in host; the sanitizer builds add "no leak, no
// invalid access" to every row.
#include "e2e/StagedBundle.h"
#include "host/Host.h"
#include "host/RefCounted.h"
#include "platform/PlatformTesting.h"
#include "support/TestCoreSession.h"

#include "core_host/VstOpcodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{

// Chunk ids pack four ASCII characters with the first in the highest byte: 'A' 0x41, 'l' 0x6C, 'l'
// 0x6C and the space 0x20 give 0x416C6C20.
constexpr uint32_t kStateChunkID = 0x416C6C20;    // 'All '
constexpr uint32_t kControlsChunkID = 0x656C636B; // 'elck'

// A hosted module over one staged core; the host is shut down before the core session goes.
struct HostedPlugin
{
    // An empty variant stages the module with an empty core path. Only "main" gets a
    // `TestCoreSession`; for the other variants `core` is null, so a test must check it, or have
    // asked for "main", before touching `core->log`. The module is not loaded here, which leaves
    // time to set hooks before `start`.
    explicit HostedPlugin(const std::string& coreVariant, const aaxhost::HostOptions& options = {})
        : bundle(coreVariant.empty() ? std::string() : StagedBundle::testCore(coreVariant)),
          core(coreVariant == "main" ? std::make_unique<TestCoreSession>(bundle.corePath()) : nullptr),
          host(std::make_unique<aaxhost::Host>(options))
    {
    }
    ~HostedPlugin()
    {
        // Member destruction would also take the host first. The explicit reset is needed so that
        // the line after it runs with the host already gone and takes the message boxes raised
        // during its teardown as well.
        host.reset();
        platform::takeMessageBoxes();
    }

    // Stops at the first step that fails, since each one needs the one before it. Core hooks and
    // log settings belong before this call, because no module code has run until then.
    bool start()
    {
        platform::takeMessageBoxes();
        return host->load(bundle.modulePath()) && host->startUp() && host->registerPlugin();
    }

    // Returns the instance before `initialize`, for tests about call order or ones that check
    // initialisation themselves. A failed creation is recorded without ending the test, so callers
    // assert that the pointer is not null.
    aaxhost::Instance* create(const aaxhost::InstanceOptions& options = {})
    {
        aaxhost::Instance* instance = nullptr;
        const auto status = host->createInstance(instance, options);
        EXPECT_TRUE(status) << status.message();
        return instance;
    }

    // The usual way to a ready instance. A failed `initialize` is recorded but the instance is
    // still returned, so a non-null result alone does not prove that it is initialised.
    aaxhost::Instance* created(const aaxhost::InstanceOptions& options = {})
    {
        aaxhost::Instance* instance = create(options);
        if (instance != nullptr)
        {
            EXPECT_TRUE(instance->initialize());
        }
        return instance;
    }

    // The order of these three members matters: `core` is built from `bundle.corePath()`, so
    // `bundle` must be declared before it. Destruction runs the other way round.
    StagedBundle bundle;
    std::unique_ptr<TestCoreSession> core;
    std::unique_ptr<aaxhost::Host> host;
};

int32_t parameterCount(aaxhost::Instance& instance)
{
    // Starts at -1 so that a call which writes nothing cannot pass for a count of 0.
    int32_t count = -1;
    instance.effect()->GetNumberOfParameters(&count);
    return count;
}

// The outputs carry the input after a rendered block (the core multiplies by 1 or is absent).
void expectPassesAudio(aaxhost::Instance& instance, int32_t samples)
{
    // Only the last sample of channel 0 is compared, which catches a block that was cut short. The
    // comparison can be exact because multiplying 0.5 by 1 does not round. A failed assertion
    // returns from this helper only; the calling test carries on.
    instance.inputs()[0].assign(static_cast<std::size_t>(samples), 0.5f);
    ASSERT_TRUE(instance.render(samples));
    // For an empty block `samples - 1` is -1, which would become a huge index once cast to
    // `std::size_t`.
    if (samples > 0)
    {
        EXPECT_EQ(instance.outputs()[0][static_cast<std::size_t>(samples - 1)], 0.5f);
    }
}

} // namespace

// ---- The core ------------------------------------------------------------------------------

struct CoreFault
{
    const char* name;
    const char* variant; // "" for no core beside the module
    // Takes effect only for the "main" variant, the one that has a core session to carry the
    // setting.
    bool entryReturnsNull;
};

class CoreFaults : public ::testing::TestWithParam<CoreFault>
{
};

TEST_P(CoreFaults, TheInstanceKeepsOnlyTheBypassAndPassesAudio)
{
    const CoreFault& fault = GetParam();
    HostedPlugin plugin(fault.variant);
    // Null in the "Missing" and "NeitherEntry" rows. The setting must be in place before `start`
    // runs the module.
    if (plugin.core)
        plugin.core->log.returnNull = fault.entryReturnsNull;
    ASSERT_TRUE(plugin.start());
    aaxhost::Instance* instance = plugin.created();
    ASSERT_NE(instance, nullptr);
    // With no usable core there are no core parameters to add, so the count is exactly 1.
    EXPECT_EQ(parameterCount(*instance), 1) << "the master bypass only";
    expectPassesAudio(*instance, 256);
    std::vector<aaxhost::Chunk> chunks;
    ASSERT_TRUE(instance->saveChunks(chunks));
    EXPECT_TRUE(instance->restoreChunks(chunks));
    ASSERT_TRUE(instance->openEditor({aaxhost::ContainerMode::None, AAX_eViewContainer_Type_NULL, nullptr}));
    EXPECT_TRUE(instance->editor()->timerWakeup());
    EXPECT_TRUE(instance->closeEditor());
    // The shutdown comes before the question: 0 is the module's "yes, unload me", and it is due
    // only once the instance and the host's references are gone.
    ASSERT_TRUE(plugin.host->shutDown());
    EXPECT_EQ(plugin.host->unloadAnswer(), 0);
}

// The `name` of a row becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reliability, CoreFaults,
                         ::testing::Values(CoreFault{"Missing", "", false},
                                           CoreFault{"EntryReturnsNull", "main", true},
                                           CoreFault{"NeitherEntry", "none", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreFaultsChunks, ACoreFailingItsChunkCallsStillSavesAndRestores)
{
    HostedPlugin plugin("main");
    // The core claims chunks but delivers none and refuses every restore.
    plugin.core->log.shape = [](AEffect& effect) { effect.flags |= effFlagsProgramChunks; };
    // Takes over just the two chunk opcodes, each with a result of 0. For every other opcode it
    // returns false and leaves `result` as it was.
    plugin.core->log.dispatchHook = [](AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr,
                                       void* ptr, float, VstIntPtr& result)
    {
        if (opcode == effGetChunk)
        {
            // The caller's pointer is cleared as well as the size, so a stale address cannot be
            // mistaken for chunk data.
            if (ptr != nullptr)
                *static_cast<void**>(ptr) = nullptr;
            result = 0;
            return true;
        }
        if (opcode == effSetChunk)
        {
            result = 0;
            return true;
        }
        return false;
    };
    ASSERT_TRUE(plugin.start());
    aaxhost::Instance* instance = plugin.created();
    ASSERT_NE(instance, nullptr);
    std::vector<aaxhost::Chunk> chunks;
    ASSERT_TRUE(instance->saveChunks(chunks));
    // Both chunks are still saved, although the core delivered no bytes for its part.
    ASSERT_EQ(chunks.size(), 2u);
    // The restore goes into a second instance of the same module, so its success does not rest on
    // state left over in the first.
    aaxhost::Instance* second = plugin.created();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->restoreChunks(chunks));
    expectPassesAudio(*second, 64);
}

// ---- The host ------------------------------------------------------------------------------

struct MissingInterface
{
    const char* name;
    // Clears one flag in otherwise default options, so a failing row points to a single interface.
    std::function<void(aaxhost::InstanceOptions&)> switchOff;
    bool passesAudio; // without a controller there are no stem formats: no channels, silence
};

class HostWithout : public ::testing::TestWithParam<MissingInterface>
{
};

// Every operation a session uses answers without crashing; initialisation succeeds without any
// of them.
TEST_P(HostWithout, EveryOperationAnswers)
{
    HostedPlugin plugin("main");
    ASSERT_TRUE(plugin.start());
    aaxhost::InstanceOptions options;
    GetParam().switchOff(options);
    // `create` rather than `created`, so that initialisation is asserted here and its message is
    // shown on failure.
    aaxhost::Instance* instance = plugin.create(options);
    ASSERT_NE(instance, nullptr);
    const auto initialized = instance->initialize();
    ASSERT_TRUE(initialized) << initialized.message();
    auto* effect = instance->effect();
    // The results of these calls are ignored on purpose: without an interface an error code is as
    // good an answer as success. The row only requires that each call returns.
    effect->SetParameterNormalizedValue("0", 0.25);
    effect->SetParameterNormalizedValue("MasterBypassID", 1.0);
    double value = -1.0;
    effect->GetParameterNormalizedValue("0", &value);
    effect->GenerateCoefficients();
    // The row without a controller has no channels, so `inputs()[0]` in the helper would be out of
    // range. There only the render call itself is checked.
    if (GetParam().passesAudio)
        expectPassesAudio(*instance, 128);
    else
        EXPECT_TRUE(instance->render(128));
    std::vector<aaxhost::Chunk> chunks;
    EXPECT_TRUE(instance->saveChunks(chunks));
    EXPECT_TRUE(instance->restoreChunks(chunks));
    // The editor may refuse to open when an interface is absent. Once it has opened, though,
    // waking and closing it must succeed.
    if (instance->openEditor({aaxhost::ContainerMode::None, AAX_eViewContainer_Type_NULL, nullptr}))
    {
        EXPECT_TRUE(instance->editor()->timerWakeup());
        EXPECT_TRUE(instance->closeEditor());
    }
    EXPECT_TRUE(plugin.host->shutDown());
}

INSTANTIATE_TEST_SUITE_P(
    Reliability, HostWithout,
    ::testing::Values(MissingInterface{"Controller", [](auto& o) { o.controller = false; }, false},
                      MissingInterface{"ControllerV2", [](auto& o) { o.controllerV2 = false; }, true},
                      MissingInterface{"Transport", [](auto& o) { o.transport = false; }, true},
                      MissingInterface{"TransportV2", [](auto& o) { o.transportV2 = false; }, true},
                      MissingInterface{"AutomationDelegate", [](auto& o) { o.automationDelegate = false; },
                                       true},
                      MissingInterface{"EffectOnUnknown", [](auto& o) { o.effectOnUnknown = false; }, true},
                      MissingInterface{"MidiNode", [](auto& o) { o.midiNode = false; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostWithoutFactoryPieces, RegistrationFailsWithAResultForEachMissingPiece)
{
    const std::vector<std::function<void(aaxhost::FactoryOptions&)>> pieces = {
        [](auto& f) { f.collection = false; },
        [](auto& f) { f.effectDescriptor = false; },
        [](auto& f) { f.componentDescriptor = false; },
        [](auto& f) { f.propertyMap = false; },
        [](auto& f) { f.hostServices = false; },
        [](auto& f) { f.effectDescriptorV2 = false; },
        [](auto& f) { f.componentDescriptorV2 = false; },
        [](auto& f) { f.propertyMapV2 = false; }};
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        // Fresh options and a fresh host for each round, so exactly one piece is missing at a
        // time. The flag is cleared before the host is built because the constructor receives the
        // options.
        aaxhost::HostOptions options;
        pieces[i](options.factory);
        HostedPlugin plugin("main", options);
        ASSERT_TRUE(plugin.host->load(plugin.bundle.modulePath())) << i;
        // The result is dropped because either outcome is accepted here; registration is tried all
        // the same.
        plugin.host->startUp();
        // Registration answers (success or a failure result) instead of crashing; what it
        // registered, if anything, still makes working instances.
        if (plugin.host->registerPlugin() && plugin.host->description() != nullptr &&
            !plugin.host->description()->effects.empty())
        {
            aaxhost::Instance* instance = nullptr;
            if (plugin.host->createInstance(instance, {}) && instance->initialize())
                expectPassesAudio(*instance, 64);
        }
        // Shutting down must succeed even when startup or registration did not. The index tells
        // which entry of `pieces` was missing.
        EXPECT_TRUE(plugin.host->shutDown()) << i;
    }
}

// ---- Order of calls ------------------------------------------------------------------------

TEST(CallOrder, BeforeInitializeAndAfterUninitializeTheEffectAnswersWithoutCrashing)
{
    HostedPlugin plugin("main");
    ASSERT_TRUE(plugin.start());
    aaxhost::Instance* instance = plugin.create();
    ASSERT_NE(instance, nullptr);
    auto* effect = instance->effect();
    // The same calls run in both phases. Only the parameter count must report success; the others
    // merely have to return, whatever they answer.
    const auto exercise = [&](const char* when)
    {
        SCOPED_TRACE(when);
        int32_t count = -1;
        EXPECT_EQ(effect->GetNumberOfParameters(&count), 0);
        effect->SetParameterNormalizedValue("MasterBypassID", 1.0);
        effect->GenerateCoefficients();
        uint32_t size = 0;
        effect->GetChunkSize(kControlsChunkID, &size);
        effect->GetChunkSize(kStateChunkID, &size);
        // The record has a fixed room of 64 bytes, not the size just asked for. Whatever
        // `GetChunk` leaves in it is handed straight to `SetChunk` and the comparison.
        aaxhost::Chunk record(kControlsChunkID, 64);
        effect->GetChunk(kControlsChunkID, record.record());
        effect->SetChunk(kControlsChunkID, record.record());
        bool equal = false;
        effect->CompareActiveChunk(record.record(), &equal);
        effect->TimerWakeup();
    };
    exercise("before Initialize");
    ASSERT_TRUE(instance->initialize());
    // A rendered block shows that the instance was fully working in between, so the second round
    // meets an effect that has really been used and then taken down.
    expectPassesAudio(*instance, 64);
    EXPECT_EQ(effect->Uninitialize(), 0);
    exercise("after Uninitialize");
}

TEST(CallOrder, RenderBeforeResetFieldDataLeavesTheOutputsAlone)
{
    HostedPlugin plugin("main");
    ASSERT_TRUE(plugin.start());
    aaxhost::Instance* instance = plugin.create();
    ASSERT_NE(instance, nullptr);
    auto& context = instance->renderContext();
    context.prepare(64);
    context.inputs()[0].assign(64, 0.5f);
    // -1 differs from the input of 0.5 and from silence, so both a pass-through and a cleared
    // output would show up as a change.
    context.outputs()[0].assign(64, -1.0f);
    // The process routine is called directly on a context that was never initialised, without
    // going through `instance->render`. `at(0)` throws if the component registered no routine.
    auto process = reinterpret_cast<AAX_CProcessProc>(instance->component().processProcs.at(0).processProc);
    // The routine takes a half-open range of context pointers, so a one-element array and its end
    // describe a single instance.
    void* contexts[] = {context.contextPointer()};
    process(contexts, contexts + 1);
    EXPECT_EQ(context.outputs()[0][10], -1.0f) << "a context without instance link is skipped";
}

// ---- Blocks and rates ----------------------------------------------------------------------

TEST(Blocks, ZeroLengthAndVeryLargeBlocksRender)
{
    HostedPlugin plugin("main");
    ASSERT_TRUE(plugin.start());
    aaxhost::Instance* instance = plugin.created();
    ASSERT_NE(instance, nullptr);
    // The order matters: an empty block comes before any real one and again after 512 samples, and
    // the 1,048,576-sample block is followed by one of 3, so buffers have to cope with growing and
    // shrinking.
    for (const int32_t samples : {0, 1, 512, 0, 1 << 20, 3, 1 << 18})
    {
        SCOPED_TRACE(samples);
        // The note's timestamp equals the block length, one past the last valid offset: in a block
        // of 512 samples the offsets run from 0 to 511 and the note sits at 512.
        instance->setMidi({{static_cast<uint32_t>(samples), 3, {0x90, 60, 100, 0}, 0}});
        expectPassesAudio(*instance, samples);
    }
}

TEST(SampleRates, RatesOutsideTheCoresRangeReachItAs44100)
{
    // The values sit on both sides of each limit: 14999 and 15000, 200000 and 200001. Zero,
    // negative and very large rates cover the rest.
    for (const float rate : {0.0f, 1000.0f, 14999.0f, 15000.0f, 200000.0f, 200001.0f, 1.0e7f, -48000.0f})
    {
        SCOPED_TRACE(rate);
        HostedPlugin plugin("main");
        ASSERT_TRUE(plugin.start());
        aaxhost::InstanceOptions options;
        options.sampleRate = rate;
        // Cleared after `start`, so that only calls caused by creating and initialising this
        // instance are searched.
        plugin.core->log.clear();
        aaxhost::Instance* instance = plugin.created(options);
        ASSERT_NE(instance, nullptr);
        // Stays at -1 if the core is never told a rate, which matches no expected value. Otherwise
        // the loop keeps the last rate sent, the one the core ends up with.
        float last = -1.0f;
        for (const auto& call : plugin.core->log.calls())
            if (call.kind == TestCoreCall::dispatcher && call.opcode == effSetSampleRate)
                last = call.opt;
        // Both limits belong to the range: 15000 reaches the core as 15000, while 14999 arrives as
        // 44100.
        const bool inRange = rate >= 15000.0f && rate <= 200000.0f;
        EXPECT_EQ(last, inRange ? rate : 44100.0f);
        expectPassesAudio(*instance, 128);
    }
}

// ---- Hostile chunks ------------------------------------------------------------------------

TEST(HostileChunks, DamagedSizesAreRefusedOrReadWithinTheRecord)
{
    HostedPlugin plugin("main");
    ASSERT_TRUE(plugin.start());
    aaxhost::Instance* instance = plugin.created();
    ASSERT_NE(instance, nullptr);
    std::vector<aaxhost::Chunk> saved;
    ASSERT_TRUE(instance->saveChunks(saved));
    for (const auto& original : saved)
    {
        const std::vector<uint8_t> bytes = original.bytes();
        const int32_t fullSize = original.record()->fSize;
        // Negative, empty and tiny sizes, then half the real size and one byte less than it, so
        // the cut falls in different places in the data.
        for (const int32_t size : {-1, -100000, 0, 1, 3, 7, fullSize / 2, fullSize - 1})
        {
            SCOPED_TRACE(aaxhost::fourCCText(original.id()) + " fSize " + std::to_string(size));
            // The record holds exactly the bytes its size announces (none when negative).
            const std::size_t kept = AAX_kChunkHeaderSize + static_cast<std::size_t>(std::max(size, 0));
            // For a size of 3 this copies the header and three data bytes; for -1 just the header,
            // as a negative value would turn huge when cast. The `min` keeps the copy within the
            // saved bytes when a chunk is shorter than the size tried.
            aaxhost::Chunk damaged = aaxhost::Chunk::fromBytes(bytes.data(), std::min(kept, bytes.size()));
            // Set after the copy, because the copied header still carries the original size.
            damaged.record()->fSize = size;
            // Refusing and accepting are both allowed, so neither this result nor `equal` is
            // checked. The instance must still pass audio afterwards.
            instance->effect()->SetChunk(damaged.id(), damaged.record());
            bool equal = true;
            instance->effect()->CompareActiveChunk(damaged.record(), &equal);
            expectPassesAudio(*instance, 32);
        }
    }
    // After all that, the saved state still restores and compares equal.
    ASSERT_TRUE(instance->restoreChunks(saved));
    // Starts false, so the comparison has to report equality itself for the test to pass.
    bool equal = false;
    ASSERT_TRUE(instance->compareChunk(saved[0], equal));
    EXPECT_TRUE(equal);
}

TEST(HostObjects, EverythingTheHostHandedOutIsReleased)
{
    {
        // The inner scope ends the plug-in's life before the count is read. Instance and editor
        // are deliberately left open, so the host's teardown alone has to release them.
        HostedPlugin plugin("main");
        ASSERT_TRUE(plugin.start());
        aaxhost::Instance* instance = plugin.created();
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(
            instance->openEditor({aaxhost::ContainerMode::None, AAX_eViewContainer_Type_NULL, nullptr}));
        expectPassesAudio(*instance, 64);
    }
    EXPECT_EQ(aaxhost::liveHostObjects(), 0);
}
