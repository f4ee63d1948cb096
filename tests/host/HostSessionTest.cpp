// The stand-in host driving the fake plug-in module end to end: registration, instances,
// packets, rendering with MIDI, automation, chunks, the editor, shut-down, and the host's
// answers when the module or the plug-in misbehaves.
#include "FakePluginControl.h"
#include "support/ProgramPaths.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace aaxhost;

namespace
{

// Built from the test program's own folder, so the result does not depend on the working directory
// the tests are started in.
std::string fakePluginPath()
{
    return testpaths::programFolder() + testpaths::separator() + "fake-aax" + testpaths::separator() +
           "FakeGain.aaxplugin";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Shared set-up for tests that drive the fake plug-in. The path is load, startUp, registerPlugin,
// createInstance and initialize, in that order; the helpers below stop at different points on it
// so a test can make the next step itself. Around each test the count of live host objects must
// return to its starting value, which catches references the plug-in did not give back.
class FakePluginHost : public ::testing::Test
{
protected:
    void SetUp() override { baseline = liveHostObjects(); }

    void TearDown() override
    {
        // The host goes first, because it may still hold objects of its own; counting before that
        // would blame the plug-in for them.
        host.reset();
        EXPECT_EQ(liveHostObjects(), baseline) << "host objects still held by the plug-in";
    }

    // Loads the fake with fresh switches; `setUp` changes them before the host calls in.
    void load(const HostOptions& options = {}, const std::function<void(FakePluginControl&)>& setUp = {})
    {
        // The new Host is built before the assignment destroys the old one. Tests that load in a
        // loop therefore shut the previous host down at the end of each pass, so that two hosts
        // don't have the module open at once.
        host = std::make_unique<Host>(options);
        const Status loaded = host->load(fakePluginPath());
        // ASSERT leaves this helper but not the test that called it, which is why callers wrap
        // load in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(loaded) << loaded;
        auto controlProc = host->bundle().symbol<FakePluginControlProc>(kFakePluginControlName);
        ASSERT_NE(controlProc, nullptr);
        // The control block is reached through an export of the module and is not owned here. A
        // module that stays loaded could carry switches and counters into the next test, hence the
        // reset on the next line. Tests read the block while the module is loaded, not after a
        // shutdown that unloads it.
        control = controlProc();
        *control = FakePluginControl{};
        // Runs after the reset, which would undo the switches, and before startUp and
        // registerPlugin, so a switch can affect registration.
        if (setUp)
            setUp(*control);
    }

    void loadAndRegister(const HostOptions& options = {},
                         const std::function<void(FakePluginControl&)>& setUp = {})
    {
        ASSERT_NO_FATAL_FAILURE(load(options, setUp));
        const Status started = host->startUp();
        ASSERT_TRUE(started) << started;
        const Status registered = host->registerPlugin();
        ASSERT_TRUE(registered) << registered;
    }

    // An initialised instance, or null with the failure reported.
    Instance* addInstance(const InstanceOptions& options = {})
    {
        // The host owns the instance, so callers remove it with destroyInstance or leave it to the
        // host. EXPECT is used because a gtest ASSERT can't be placed in a function that returns a
        // value.
        Instance* instance = nullptr;
        const Status created = host->createInstance(instance, options);
        EXPECT_TRUE(created) << created;
        if (!created)
            return nullptr;
        const Status initialized = instance->initialize();
        EXPECT_TRUE(initialized) << initialized;
        return initialized ? instance : nullptr;
    }

    static double gainOf(Instance& instance)
    {
        // Starts outside the normalised range 0 to 1, so a read that writes nothing can't pass for
        // a real value.
        double value = -1.0;
        instance.effect()->GetParameterNormalizedValue("Gain", &value);
        return value;
    }

    std::unique_ptr<Host> host;
    FakePluginControl* control = nullptr;
    int32_t baseline = 0;
};

// Both components must log these same calls; they differ in their property maps. Pointers are
// logged as the words procedure, map and null, so the text is the same from run to run.
const std::vector<std::string> kComponentCalls = {"AddAudioIn(0)",
                                                  "AddAudioOut(1)",
                                                  "AddAudioBufferLength(2)",
                                                  "AddDataInPort(3, 4, 1)",
                                                  "AddMIDINode(4, 0, \"Fake Gain\", 65535)",
                                                  "AddPrivateData(5, 8, 0)",
                                                  "AddProcessProc_Native(procedure, map, null, null)"};

} // namespace

TEST_F(FakePluginHost, RegistrationRecordsTheDescriptionInOrder)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    const CollectionRecord* description = host->description();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(
        description->calls,
        (std::vector<std::string>{"AddEffect(\"FAKE_GAIN\", effect)", "SetManufacturerName(\"Fake Works\")",
                                  "AddPackageName(\"Fake Gain\")", "SetPackageVersion(131073)"}));
    ASSERT_EQ(description->effects.size(), 1u);
    EXPECT_EQ(description->effects[0].effectID, "FAKE_GAIN");
    const EffectRecord& effect = *description->effects[0].effect;
    EXPECT_EQ(effect.calls, (std::vector<std::string>{"AddName(\"Fake Gain\")", "AddCategory(2)",
                                                      "AddResourceInfo(1, \"Fake Gain.xml\")",
                                                      "AddProcPtr(procedure, 1)", "AddProcPtr(procedure, 0)",
                                                      "AddComponent(component)", "AddComponent(component)"}));
    ASSERT_EQ(effect.procPtrs.size(), 2u);
    EXPECT_NE(effect.procPtr(0), nullptr);
    EXPECT_NE(effect.procPtr(1), effect.procPtr(0));
    ASSERT_EQ(effect.components.size(), 2u);

    // Expected input format per component, in the order they were added. Later tests run component
    // 0 with two channels and component 1 with one.
    const int32_t stemFormats[] = {0x00010002, 0x00000001};
    for (std::size_t c = 0; c < 2; ++c)
    {
        const ComponentRecord& component = *effect.components[c];
        EXPECT_EQ(component.calls, kComponentCalls) << c;
        ASSERT_EQ(component.fields.size(), 6u);
        for (int32_t index = 0; index < 6; ++index)
            EXPECT_EQ(component.fields[static_cast<std::size_t>(index)].index, index);
        EXPECT_EQ(component.field(3)->kind, FieldKind::DataInPort);
        EXPECT_EQ(component.field(3)->size, 4u);
        EXPECT_EQ(component.field(4)->name, "Fake Gain");
        EXPECT_EQ(component.field(4)->options, 0xFFFFu);
        EXPECT_EQ(component.field(5)->size, 8u);
        const PropertyMapRecord* properties = component.properties();
        ASSERT_NE(properties, nullptr);
        // The order in which the properties were set is checked too, so 13 must stay last although
        // it is a smaller number than 51.
        std::vector<uint32_t> order;
        for (const auto& entry : properties->properties)
            order.push_back(entry.property);
        EXPECT_EQ(order, (std::vector<uint32_t>{11, 12, 51, 52, 13}));
        EXPECT_EQ(properties->valueOr(kPropertyInputStemFormat, 0), stemFormats[c]);
    }
    EXPECT_TRUE(control->effectDescriptorV2Answered);
    ASSERT_EQ(host->traces().size(), 1u);
    EXPECT_EQ(host->traces()[0].message, "fake plug-in started");
    uint64_t version = 0;
    EXPECT_TRUE(host->sdkVersion(version));
    EXPECT_EQ(version, 0x0000020100000001ull);
}

TEST_F(FakePluginHost, RegistrationFailuresAreReported)
{
    struct Case
    {
        const char* name;
        std::function<void(HostOptions&)> host;
        std::function<void(FakePluginControl&)> plugin;
        std::string message;
        int32_t code;
    };
    // The first two failures come from the plug-in, the last two from pieces the host withholds,
    // which the plug-in reports as its own error -20004. With no definition the status is false
    // while its code stays 0, so test the status itself, not its code, to learn whether a call
    // worked.
    const Case cases[] = {
        {"plug-in refuses",
         {},
         [](FakePluginControl& c) { c.registerResult = ACF_E_UNEXPECTED; },
         "ACFRegisterPlugin returned 0x8000FFFF",
         ACF_E_UNEXPECTED},
        {"no definition",
         {},
         [](FakePluginControl& c) { c.registerWithoutDefinition = true; },
         "gave no plug-in definition",
         0},
        {"no component factory",
         [](HostOptions& o) { o.componentFactory = false; },
         {},
         "ACFRegisterPlugin returned -20004",
         AAX_ERROR_NULL_OBJECT},
        {"no collection",
         [](HostOptions& o) { o.factory.collection = false; },
         {},
         "ACFRegisterPlugin returned -20004",
         AAX_ERROR_NULL_OBJECT},
    };
    for (const auto& c : cases)
    {
        HostOptions options;
        // Calling an empty std::function throws, so a row that leaves out its host change is
        // skipped here; load makes the same check for the plug-in side.
        if (c.host)
            c.host(options);
        ASSERT_NO_FATAL_FAILURE(load(options, c.plugin));
        ASSERT_TRUE(host->startUp());
        const Status registered = host->registerPlugin();
        EXPECT_FALSE(registered) << c.name;
        EXPECT_TRUE(contains(registered.message(), c.message)) << c.name << ": " << registered;
        EXPECT_EQ(registered.code(), c.code) << c.name;
        // A failed registration leaves no description behind, and a request for an instance is
        // answered with a message.
        EXPECT_EQ(host->description(), nullptr) << c.name;
        Instance* instance = nullptr;
        EXPECT_TRUE(contains(host->createInstance(instance).message(), "no plug-in is registered")) << c.name;
        EXPECT_TRUE(host->shutDown()) << c.name;
    }
}

TEST_F(FakePluginHost, SwitchedOffDescriptorPiecesReachThePlugIn)
{
    HostOptions options;
    // Registration still succeeds with these three off: the plug-in carries on without them, and
    // the gaps show up later.
    options.factory.componentDescriptor = false;
    options.factory.effectDescriptorV2 = false;
    options.factory.hostServices = false;
    ASSERT_NO_FATAL_FAILURE(loadAndRegister(options));
    EXPECT_FALSE(control->effectDescriptorV2Answered);
    EXPECT_FALSE(control->hostServicesMade);
    EXPECT_TRUE(host->traces().empty());
    ASSERT_EQ(host->description()->effects.size(), 1u);
    // Without a component descriptor the effect lists no components, so the default choice,
    // component 0, can't be found when an instance is made.
    EXPECT_TRUE(host->description()->effects[0].effect->components.empty());
    Instance* instance = nullptr;
    const Status created = host->createInstance(instance);
    EXPECT_TRUE(contains(created.message(), "there is no component 0")) << created;
}

TEST_F(FakePluginHost, InitialiseHandsTheInstanceItsHostObjects)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    InstanceOptions options;
    // Component 1 is the one with a single channel; the formats the plug-in sees and the one input
    // below follow from this choice.
    options.component = 1;
    options.sampleRate = 44100.0f;
    Instance* instance = addInstance(options);
    ASSERT_NE(instance, nullptr);

    EXPECT_EQ(control->sampleRateSeen, 44100.0f);
    EXPECT_EQ(control->inputStemSeen, 0x00000001);
    EXPECT_EQ(control->outputStemSeen, 0x00000001);
    EXPECT_EQ(instance->inputs().size(), 1u);
    EXPECT_EQ(instance->controller()->latencyReports(), (std::vector<int32_t>{32}));
    EXPECT_TRUE(instance->automation()->isRegistered("Gain"));
    EXPECT_TRUE(instance->automation()->isRegistered("Bypass"));
    // The effect linked its private data to itself before any block.
    auto& blocks = instance->renderContext().privateBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    // The 8-byte private block holds the effect's own address, which fills it exactly on a 64-bit
    // build.
    EXPECT_EQ(*static_cast<void**>(blocks[0].data()), static_cast<void*>(instance->effect()));

    host->destroyInstance(instance);
    // The module is still loaded here, so its counter can be read after the instance is gone; zero
    // means the host kept no reference to the effect.
    EXPECT_EQ(control->liveObjects, 0);
}

TEST_F(FakePluginHost, InstancePiecesSwitchedOffAreRefusedToThePlugIn)
{
    struct Case
    {
        const char* name;
        std::function<void(InstanceOptions&)> change;
        bool controller, controllerV2, transport, transportV2, automation;
    };
    // Switching off a whole interface takes its version 2 with it, while switching off version 2
    // leaves version 1 in place: the transport row expects false, false and the transport v2 row
    // true, false.
    const Case cases[] = {
        {"all", [](InstanceOptions&) {}, true, true, true, true, true},
        {"controller", [](InstanceOptions& o) { o.controller = false; }, false, false, true, true, true},
        {"controller v2", [](InstanceOptions& o) { o.controllerV2 = false; }, true, false, true, true, true},
        {"transport", [](InstanceOptions& o) { o.transport = false; }, true, true, false, false, true},
        {"transport v2", [](InstanceOptions& o) { o.transportV2 = false; }, true, true, true, false, true},
        {"automation", [](InstanceOptions& o) { o.automationDelegate = false; }, true, true, true, true,
         false},
    };
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    for (const auto& c : cases)
    {
        InstanceOptions options;
        c.change(options);
        Instance* instance = addInstance(options);
        ASSERT_NE(instance, nullptr) << c.name;
        EXPECT_EQ(control->controllerAnswered, c.controller) << c.name;
        EXPECT_EQ(control->controllerV2Answered, c.controllerV2) << c.name;
        EXPECT_EQ(control->transportAnswered, c.transport) << c.name;
        EXPECT_EQ(control->transportV2Answered, c.transportV2) << c.name;
        EXPECT_EQ(control->automationAnswered, c.automation) << c.name;
        // The plug-in must still render when a piece is missing, not just get through
        // initialisation.
        EXPECT_TRUE(instance->render(16)) << c.name;
        host->destroyInstance(instance);
    }
}

TEST_F(FakePluginHost, SetValueRequestsComeBackAsAppliedValues)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    Instance* immediate = addInstance();
    ASSERT_NE(immediate, nullptr);
    // Drops the calls logged during initialisation, so the exact list below starts with this
    // change.
    immediate->automation()->clearCalls();
    EXPECT_EQ(immediate->effect()->SetParameterNormalizedValue("Gain", 1.0), AAX_SUCCESS);
    EXPECT_EQ(gainOf(*immediate), 1.0);
    using K = AutomationCall::Kind;
    // In the default mode the host answers a request while the plug-in is still inside its own
    // call: the current value is logged before the release. A change in that nesting shows up as a
    // different order.
    EXPECT_EQ(immediate->automation()->calls(),
              (std::vector<AutomationCall>{{K::Touch, "Gain", 0.0},
                                           {K::SetValueRequest, "Gain", 1.0},
                                           {K::CurrentValue, "Gain", 1.0},
                                           {K::Release, "Gain", 0.0}}));

    InstanceOptions options;
    options.automation = AutomationMode::Queued;
    Instance* queued = addInstance(options);
    ASSERT_NE(queued, nullptr);
    queued->effect()->SetParameterNormalizedValue("Gain", 0.75);
    queued->effect()->SetParameterNormalizedValue("Gain", 0.25);
    // Both requests wait, so the effect still has its initial 0.5. The idle call then applies them
    // in order, 0.75 and 0.25, and the last one stays.
    EXPECT_EQ(gainOf(*queued), 0.5);
    EXPECT_EQ(queued->automation()->queuedRequests(), 2u);
    EXPECT_TRUE(queued->idle());
    EXPECT_EQ(gainOf(*queued), 0.25);
    EXPECT_EQ(queued->automation()->queuedRequests(), 0u);
    EXPECT_EQ(control->effectWakeups, 1);
    const auto calls = queued->automation()->calls();
    // Stops the test if there are fewer than two calls; size() - 2 would otherwise wrap round and
    // index far outside the vector.
    ASSERT_GE(calls.size(), 2u);
    // Both values must appear: a queue that merged requests for the same parameter would end at
    // 0.25 too but lack the 0.75.
    EXPECT_EQ(calls[calls.size() - 2], (AutomationCall{K::CurrentValue, "Gain", 0.75}));
    EXPECT_EQ(calls.back(), (AutomationCall{K::CurrentValue, "Gain", 0.25}));
}

TEST_F(FakePluginHost, PostedPacketsLandInTheRenderContext)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    InstanceOptions options;
    // Turns off the coefficient request that render otherwise makes first, so the test decides
    // when packets are posted.
    options.coefficientsBeforeRender = false;
    Instance* instance = addInstance(options);
    ASSERT_NE(instance, nullptr);
    instance->inputs() = {std::vector<float>(8, 0.5f), std::vector<float>(8, 0.5f)};
    instance->effect()->SetParameterNormalizedValue("Gain", 1.0);

    // Without a coefficient request nothing is posted.
    ASSERT_TRUE(instance->render(8));
    EXPECT_TRUE(instance->controller()->packets().empty());
    // The gain factor is twice the normalised value: 0.5 * 2 * 1.0 = 1.0. It works without a
    // packet, while the bypass below needs one.
    EXPECT_EQ(instance->outputs()[0][0], 1.0f);

    instance->effect()->SetParameterNormalizedValue("Bypass", 1.0);
    // Posts the bypass as one 4-byte packet for field 3, a 1 with the low byte first. It lands in
    // the context's port before the next block runs, so that render passes the input 0.5 through
    // unchanged.
    ASSERT_TRUE(instance->generateCoefficients());
    const auto packets = instance->controller()->packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].fieldIndex, 3u);
    EXPECT_EQ(packets[0].payload, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(packets[0].result, ACF_OK);
    EXPECT_EQ(instance->renderContext().portBytes(3), (std::vector<uint8_t>{1, 0, 0, 0}));
    ASSERT_TRUE(instance->render(8));
    EXPECT_EQ(instance->outputs()[0][0], 0.5f);
    EXPECT_EQ(instance->outputs()[1][7], 0.5f);
}

TEST_F(FakePluginHost, RenderRunsTheBlockWithItsMidiAndTransport)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    InstanceOptions options;
    options.transportState.tempo = 133.0;
    Instance* instance = addInstance(options);
    ASSERT_NE(instance, nullptr);
    instance->effect()->SetParameterNormalizedValue("Gain", 0.25);
    instance->inputs() = {{1.0f, 2.0f, 3.0f, 4.0f}, {-1.0f, -2.0f, -3.0f, -4.0f}};
    // The packets sit at the first and last sample of the 4-sample block and use 3 and 2 of their
    // four data bytes.
    const std::vector<AAX_CMidiPacket> midi = {{0, 3, {0x90, 60, 100, 0}, 0}, {3, 2, {0xC0, 5, 0, 0}, 0}};
    instance->setMidi(midi);

    ASSERT_TRUE(instance->render(4));
    // A gain of 0.25 gives a factor of 0.5, so the samples are halved: 4.0 becomes 2.0.
    EXPECT_EQ(instance->outputs()[0], (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
    EXPECT_EQ(instance->outputs()[1], (std::vector<float>{-0.5f, -1.0f, -1.5f, -2.0f}));
    ASSERT_EQ(control->midiPacketsSeen, 2);
    EXPECT_EQ(std::memcmp(&control->midiSeen[0], &midi[0], sizeof(AAX_CMidiPacket)), 0);
    EXPECT_EQ(std::memcmp(&control->midiSeen[1], &midi[1], sizeof(AAX_CMidiPacket)), 0);
    EXPECT_EQ(control->tempoSeen, 133.0);
    // The first coefficient request posts the bypass's initial value.
    ASSERT_EQ(instance->controller()->packets().size(), 1u);
    EXPECT_EQ(instance->controller()->packets()[0].payload, (std::vector<uint8_t>{0, 0, 0, 0}));

    // MIDI set once serves one block: the second render sees none. The outputs shrink to the new
    // length of 2 samples.
    ASSERT_TRUE(instance->render(2));
    EXPECT_EQ(control->midiPacketsSeen, 0);
    EXPECT_EQ(instance->outputs()[0].size(), 2u);
    EXPECT_EQ(control->processCalls, 2);
}

TEST_F(FakePluginHost, SeveralInstancesRenderInOneCall)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    Instance* quiet = addInstance();
    Instance* loud = addInstance();
    InstanceOptions monoOptions;
    monoOptions.component = 1;
    Instance* mono = addInstance(monoOptions);
    ASSERT_TRUE(quiet && loud && mono);
    quiet->effect()->SetParameterNormalizedValue("Gain", 0.25);
    loud->effect()->SetParameterNormalizedValue("Gain", 1.0);
    quiet->inputs() = {{1.0f}, {1.0f}};
    loud->inputs() = {{1.0f}, {1.0f}};
    mono->inputs() = {{3.0f}};

    // One process call takes the three contexts. The results differ, so a mixed-up context shows:
    // 0.25 gives 1.0 * 0.5 = 0.5, 1.0 gives 2.0, and the mono one keeps its initial 0.5, a factor
    // of 1, so 3.0 stays 3.0.
    ASSERT_TRUE(Instance::renderTogether({quiet, loud, mono}, 1));
    EXPECT_EQ(control->processCalls, 1);
    EXPECT_EQ(control->contextsInLastCall, 3);
    EXPECT_EQ(quiet->outputs()[1][0], 0.5f);
    EXPECT_EQ(loud->outputs()[1][0], 2.0f);
    ASSERT_EQ(mono->outputs().size(), 1u);
    EXPECT_EQ(mono->outputs()[0][0], 3.0f);
}

TEST_F(FakePluginHost, RenderRefusesWhatItCannotRun)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    Instance* fresh = nullptr;
    // Created directly, because addInstance would also initialise it.
    ASSERT_TRUE(host->createInstance(fresh));
    EXPECT_TRUE(contains(fresh->render(8).message(), "not initialised"));
    EXPECT_TRUE(contains(fresh->openEditor().message(), "not initialised"));
    std::vector<Chunk> chunks;
    EXPECT_TRUE(contains(fresh->saveChunks(chunks).message(), "not initialised"));
    Instance* ready = addInstance();
    ASSERT_NE(ready, nullptr);
    EXPECT_FALSE(ready->render(-1));
    EXPECT_FALSE(Instance::renderTogether({}, 8));
    // The position in the message counts from 0 in the list passed in, so fresh is instance 1.
    EXPECT_TRUE(
        contains(Instance::renderTogether({ready, fresh}, 8).message(), "instance 1 is not initialised"));
    // Refusals come before any processing: even ready, which could have run, was not rendered when
    // its partner was refused.
    EXPECT_EQ(control->processCalls, 0);
}

TEST_F(FakePluginHost, ChunksSaveAndRestoreThroughTheRecord)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    Instance* instance = addInstance();
    ASSERT_NE(instance, nullptr);
    instance->effect()->SetParameterNormalizedValue("Gain", 0.3);

    std::vector<Chunk> saved;
    const Status status = instance->saveChunks(saved);
    ASSERT_TRUE(status) << status;
    ASSERT_EQ(saved.size(), 1u);
    const AAX_SPlugInChunk& record = *saved[0].record();
    EXPECT_EQ(saved[0].id(), AAX_FourCC("fgan"));
    EXPECT_EQ(record.fManufacturerID, AAX_FourCC("FaKe"));
    EXPECT_EQ(record.fProductID, AAX_FourCC("GaIn"));
    EXPECT_EQ(record.fPlugInID, AAX_FourCC("fgst"));
    EXPECT_EQ(saved[0].version(), 1);
    EXPECT_EQ(saved[0].name(), "Fake Gain");
    ASSERT_EQ(saved[0].data().size(), sizeof(double));
    double stored = 0.0;
    // Copied out because a byte buffer need not be aligned for a double. The value is compared
    // exactly, as the 8 bytes pass through without rounding.
    std::memcpy(&stored, saved[0].data().data(), sizeof(double));
    EXPECT_EQ(stored, 0.3);

    // As a project stores it: the whole record, byte for byte.
    const std::vector<uint8_t> bytes = saved[0].bytes();
    const Chunk reloaded = Chunk::fromBytes(bytes.data(), bytes.size());
    // Moves the gain away from the stored 0.3, so that the comparison has a difference to find and
    // the restore has something to undo.
    instance->effect()->SetParameterNormalizedValue("Gain", 0.9);
    // Starts opposite to the expected answer; before the second comparison it holds false, again
    // the opposite, so an unwritten result would fail both times.
    bool equal = true;
    ASSERT_TRUE(instance->compareChunk(reloaded, equal));
    EXPECT_FALSE(equal);
    ASSERT_TRUE(instance->restoreChunks({reloaded}));
    EXPECT_EQ(gainOf(*instance), 0.3);
    ASSERT_TRUE(instance->compareChunk(reloaded, equal));
    EXPECT_TRUE(equal);

    Chunk unknown;
    EXPECT_FALSE(instance->saveChunk(AAX_FourCC("none"), unknown));
    // The plug-in's error code comes through unchanged, and the message names the call and the
    // chunk ID.
    const Status refused = instance->restoreChunk(Chunk(AAX_FourCC("none"), 4));
    EXPECT_EQ(refused.code(), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_TRUE(contains(refused.message(), "SetChunk('none')")) << refused;
}

TEST_F(FakePluginHost, EditorOpensInTheConfiguredView)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    Instance* instance = addInstance();
    ASSERT_NE(instance, nullptr);
    int window = 0;
    EditorOptions options;
    options.containerType = AAX_eViewContainer_Type_HWND;
    options.nativeView = &window;
    const Status opened = instance->openEditor(options);
    ASSERT_TRUE(opened) << opened;
    Editor* editor = instance->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(control->guiFoundEffect);
    EXPECT_TRUE(control->viewContainerAnswered);
    EXPECT_EQ(control->viewTypeSeen, AAX_eViewContainer_Type_HWND);
    EXPECT_EQ(control->viewPointerSeen, &window);
    EXPECT_EQ(control->guiWakeups, 1);
    EXPECT_EQ(editor->openingSizeResult(), AAX_SUCCESS);
    EXPECT_EQ(editor->openingSize().vert, 300.0f);
    EXPECT_EQ(editor->openingSize().horz, 500.0f);
    // The effect and the GUI object; closing the editor below must bring this down to 1.
    EXPECT_EQ(control->liveObjects, 2);

    control->resizeOnNextWakeup = true;
    // The plug-in asks for the new size during this wake-up, and the container logs the request,
    // 400 by 600, apart from the opening size.
    ASSERT_TRUE(editor->timerWakeup());
    const auto sizes = editor->viewContainer()->sizeRequests();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].vert, 400.0f);
    EXPECT_EQ(sizes[0].horz, 600.0f);

    // Closing detaches the view, frees the GUI object and drops the Editor, so the editor pointer
    // fetched above must not be used from here on.
    ASSERT_TRUE(instance->closeEditor());
    EXPECT_EQ(control->viewDetachments, 1);
    EXPECT_EQ(control->liveObjects, 1);
    EXPECT_EQ(instance->editor(), nullptr);
}

TEST_F(FakePluginHost, EditorContainerCanBeWithheld)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    Instance* instance = addInstance();
    ASSERT_NE(instance, nullptr);
    EditorOptions bare;
    // The plug-in still gets a container object, but one that does not answer the view-container
    // interface; closing has to detach it all the same.
    bare.container = ContainerMode::WithoutInterface;
    ASSERT_TRUE(instance->openEditor(bare));
    EXPECT_FALSE(control->viewContainerAnswered);
    EXPECT_EQ(instance->editor()->viewContainer(), nullptr);
    ASSERT_TRUE(instance->closeEditor());
    EXPECT_EQ(control->viewDetachments, 1);

    EditorOptions none;
    none.container = ContainerMode::None;
    ASSERT_TRUE(instance->openEditor(none));
    ASSERT_TRUE(instance->closeEditor());
    // Still 1 from the editor before: with no container there was nothing to detach.
    EXPECT_EQ(control->viewDetachments, 1);

    // Without the effect-parameters IDs on the instance's unknown the editor finds no effect.
    InstanceOptions hidden;
    hidden.effectOnUnknown = false;
    Instance* other = addInstance(hidden);
    ASSERT_NE(other, nullptr);
    // Opening succeeds even so; the flag is what records that the GUI could not find its effect.
    ASSERT_TRUE(other->openEditor());
    EXPECT_FALSE(control->guiFoundEffect);
}

TEST_F(FakePluginHost, BadFactoryAnswersAreReported)
{
    struct Case
    {
        const char* name;
        std::function<void(FakePluginControl&)> plugin;
        // True when the failure belongs to opening an editor on an instance that works; false when
        // createInstance itself must fail.
        bool editor;
        std::string message;
    };
    const Case cases[] = {
        {"null effect", [](FakePluginControl& c) { c.nullEffectFactory = true; }, false,
         "the effect-parameters factory returned null"},
        {"effect without version 2", [](FakePluginControl& c) { c.effectRefusesV2 = true; }, false,
         "does not answer the effect-parameters version-2 ID"},
        {"null GUI", [](FakePluginControl& c) { c.nullGuiFactory = true; }, true,
         "the GUI factory returned null"},
    };
    for (const auto& c : cases)
    {
        // Registration succeeds in these cases, since the factories run later, when an instance or
        // an editor is asked for.
        ASSERT_NO_FATAL_FAILURE(loadAndRegister({}, c.plugin));
        Status status;
        if (c.editor)
        {
            Instance* instance = addInstance();
            ASSERT_NE(instance, nullptr) << c.name;
            status = instance->openEditor();
            EXPECT_EQ(instance->editor(), nullptr) << c.name;
        }
        else
        {
            Instance* instance = nullptr;
            status = host->createInstance(instance);
            EXPECT_EQ(instance, nullptr) << c.name;
            // A refused object is freed all the same.
            EXPECT_EQ(control->liveObjects, 0) << c.name;
        }
        EXPECT_TRUE(contains(status.message(), c.message)) << c.name << ": " << status;
        EXPECT_TRUE(host->shutDown()) << c.name;
    }
}

TEST_F(FakePluginHost, ShutdownUnloadsAModuleWithoutLiveObjects)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister());
    ASSERT_NE(addInstance(), nullptr);
    // An instance and an open editor are left for shutDown to close; it has to free both before
    // the module can agree to unload.
    ASSERT_TRUE(host->instances().front()->openEditor());
    const Status status = host->shutDown();
    EXPECT_TRUE(status) << status;
    // Here 0 is the module's consent to be unloaded; the next test gets 1 for a refusal.
    EXPECT_EQ(host->unloadAnswer(), 0);
    EXPECT_FALSE(host->bundle().isLoaded());
    EXPECT_TRUE(host->instances().empty());
    // The description stays readable after the module is gone.
    ASSERT_NE(host->description(), nullptr);
    EXPECT_EQ(host->description()->effects.size(), 1u);
}

TEST_F(FakePluginHost, ShutdownKeepsAModuleWithLiveObjects)
{
    ASSERT_NO_FATAL_FAILURE(loadAndRegister({}, [](FakePluginControl& c) { c.extraEffectReference = true; }));
    Instance* instance = nullptr;
    ASSERT_TRUE(host->createInstance(instance));
    const Status status = host->shutDown();
    EXPECT_FALSE(status);
    // The status code carries the module's answer 1. The library must stay loaded, because the
    // surviving object's code lives in it and is called just below.
    EXPECT_EQ(status.code(), 1);
    EXPECT_EQ(host->unloadAnswer(), 1);
    EXPECT_TRUE(contains(status.message(), "stays loaded")) << status;
    // Free the leaked object so that the module, still loaded, is clean for the next test.
    static_cast<IACFUnknown*>(control->leakedObject)->Release();
    EXPECT_EQ(control->liveObjects, 0);
}

TEST(HostModules, ModulesWithoutEntryPointsOrFilesAreReported)
{
    Host missingFile;
    const Status notLoaded =
        missingFile.load(testpaths::programFolder() + testpaths::separator() + "no-such.aaxplugin");
    EXPECT_FALSE(notLoaded);
    // The Windows error for a module that can't be found comes through as the status code.
    EXPECT_EQ(notLoaded.code(), static_cast<int32_t>(ERROR_MOD_NOT_FOUND));
    EXPECT_TRUE(contains(missingFile.startUp().message(), "no module is loaded"));

    Host plainLibrary;
    const std::string core = testpaths::testCoresFolder() + testpaths::separator() + "none" +
                             testpaths::separator() + "LKH Ombrette.dll";
    // A valid library loads even without the plug-in exports; the seven missing names are noted,
    // and the failure comes at startUp, which names the export it needs.
    ASSERT_TRUE(plainLibrary.load(core));
    EXPECT_EQ(plainLibrary.bundle().missingEntryPoints().size(), 7u);
    const Status started = plainLibrary.startUp();
    EXPECT_TRUE(contains(started.message(), "does not export ACFStartup")) << started;
    EXPECT_TRUE(contains(plainLibrary.registerPlugin().message(), "not started up"));
    // Shutdown succeeds on a module that was never started, and still unloads it.
    EXPECT_TRUE(plainLibrary.shutDown());
    EXPECT_FALSE(plainLibrary.bundle().isLoaded());
}
