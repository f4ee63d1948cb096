// The host's objects on their own: which classes and interface versions the factory makes under
// each switch, how records keep order, how a render context is laid out and takes packets, and
// that every object dies with its last reference.
#include "aax_support/acf/AAX_IACFViewContainer.h"
#include "host/AutomationDelegate.h"
#include "host/ComPtr.h"
#include "host/ComponentDescriptor.h"
#include "host/ComponentFactory.h"
#include "host/HostResults.h"
#include "host/PropertyMap.h"
#include "host/RenderContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace aaxhost;

namespace
{

// Holds the answer of one CreateComponent call. A non-null object carries a reference that whoever
// receives the struct must release.
struct Made
{
    acfRESULT result = 0;
    IACFUnknown* object = nullptr;
};

// Runs one request against a factory with its own registry and log, so cases share no state. The
// local ComPtr gives up the factory on return, so the object is used without the caller holding
// its factory.
Made make(const FactoryOptions& options, const acfCLSID& clsid, const acfIID& iid)
{
    auto factory = ComPtr<ComponentFactory>::adopt(
        new ComponentFactory(options, std::make_shared<Registry>(), std::make_shared<HostServicesLog>()));
    // Starts as a non-null junk address: if a refusal left it alone, the caller would see an
    // object where null is expected and the case would fail.
    void* out = reinterpret_cast<void*>(1);
    Made made;
    made.result = factory->CreateComponent(clsid, nullptr, iid, &out);
    made.object = static_cast<IACFUnknown*>(out);
    return made;
}

// One row of the factory table: change edits a default set of options, and the expected code also
// settles whether an object must come back.
struct FactoryCase
{
    const char* name;
    std::function<void(FactoryOptions&)> change;
    const acfCLSID* clsid;
    const acfIID* iid;
    acfRESULT expected;
};

} // namespace

TEST(HostObjects, FactoryMakesEachClassUnlessSwitchedOff)
{
    // Two refusals are told apart. Switching off a whole class gives kResultClassNotAvailable;
    // switching off just its version 2, or asking for another class's interface, gives
    // ACF_E_NOINTERFACE because the class itself is still there. The last row passes an interface
    // ID as the class ID.
    const FactoryCase cases[] = {
        {"collection", [](FactoryOptions&) {}, &AAXCompatibleID_ACFCollection, &IID_IAAXCollection, ACF_OK},
        {"collection off", [](FactoryOptions& o) { o.collection = false; }, &AAXCompatibleID_ACFCollection,
         &IID_IAAXCollection, kResultClassNotAvailable},
        {"effect descriptor v2", [](FactoryOptions&) {}, &AAXCompatibleID_ACFEffectDescriptor,
         &IID_IAAXEffectDescriptorV2, ACF_OK},
        {"effect descriptor v2 off", [](FactoryOptions& o) { o.effectDescriptorV2 = false; },
         &AAXCompatibleID_ACFEffectDescriptor, &IID_IAAXEffectDescriptorV2, ACF_E_NOINTERFACE},
        {"effect descriptor off", [](FactoryOptions& o) { o.effectDescriptor = false; },
         &AAXCompatibleID_ACFEffectDescriptor, &IID_IAAXEffectDescriptor, kResultClassNotAvailable},
        {"component descriptor v2", [](FactoryOptions&) {}, &AAXCompatibleID_ACFComponentDescriptor,
         &IID_IAAXComponentDescriptorV2, ACF_OK},
        {"component descriptor v2 off", [](FactoryOptions& o) { o.componentDescriptorV2 = false; },
         &AAXCompatibleID_ACFComponentDescriptor, &IID_IAAXComponentDescriptorV2, ACF_E_NOINTERFACE},
        {"component descriptor off", [](FactoryOptions& o) { o.componentDescriptor = false; },
         &AAXCompatibleID_ACFComponentDescriptor, &IID_IAAXComponentDescriptor, kResultClassNotAvailable},
        {"property map v2", [](FactoryOptions&) {}, &AAXCompatibleID_ACFPropertyMap, &IID_IAAXPropertyMapV2,
         ACF_OK},
        {"property map v2 off", [](FactoryOptions& o) { o.propertyMapV2 = false; },
         &AAXCompatibleID_ACFPropertyMap, &IID_IAAXPropertyMapV2, ACF_E_NOINTERFACE},
        {"property map off", [](FactoryOptions& o) { o.propertyMap = false; },
         &AAXCompatibleID_ACFPropertyMap, &IID_IAAXPropertyMap, kResultClassNotAvailable},
        {"host services", [](FactoryOptions&) {}, &AAXCompatibleID_ACFHostServices, &IID_IAAXHostServices,
         ACF_OK},
        {"host services off", [](FactoryOptions& o) { o.hostServices = false; },
         &AAXCompatibleID_ACFHostServices, &IID_IAAXHostServices, kResultClassNotAvailable},
        {"another class's interface", [](FactoryOptions&) {}, &AAXCompatibleID_ACFCollection,
         &IID_IAAXPropertyMap, ACF_E_NOINTERFACE},
        {"unknown class", [](FactoryOptions&) {}, &IID_IAAXViewContainer, &IID_IACFUnknown,
         kResultClassNotAvailable},
    };
    // Counts are compared with this starting value, not with zero, so host objects alive elsewhere
    // in the process don't upset the test.
    const int32_t before = liveHostObjects();
    for (const auto& c : cases)
    {
        FactoryOptions options;
        c.change(options);
        const Made made = make(options, *c.clsid, *c.iid);
        EXPECT_EQ(made.result, c.expected) << c.name;
        EXPECT_EQ(made.object != nullptr, c.expected == ACF_OK) << c.name;
        // The caller holds the only reference.
        if (made.object != nullptr)
        {
            EXPECT_EQ(made.object->Release(), 0u) << c.name;
        }
        // Also checked after refusals, where a half-made object left behind would raise the count.
        EXPECT_EQ(liveHostObjects(), before) << c.name;
    }
}

TEST(HostObjects, FactoryRefusesAggregationAndAMissingResultAddress)
{
    auto factory = ComPtr<ComponentFactory>::adopt(
        new ComponentFactory({}, std::make_shared<Registry>(), std::make_shared<HostServicesLog>()));
    auto outer = ComPtr<PropertyMap>::adopt(new PropertyMap(std::make_shared<Registry>(), true));
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(
        factory->CreateComponent(AAXCompatibleID_ACFPropertyMap, outer.get(), IID_IAAXPropertyMap, &out),
        kResultNoAggregation);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateComponent(AAXCompatibleID_ACFPropertyMap, nullptr, IID_IAAXPropertyMap, nullptr),
              ACF_E_POINTER);
    EXPECT_EQ(factory->componentsMade(), 0);
}

TEST(HostObjects, ObjectDiesWithItsLastReferenceAndQueriesCount)
{
    const int32_t before = liveHostObjects();
    // A raw pointer, because the test counts references by hand: the new object starts at one. The
    // false argument leaves version 2 out, which the query for IID_IAAXPropertyMapV2 relies on.
    auto* map = new PropertyMap(std::make_shared<Registry>(), false);
    EXPECT_EQ(liveHostObjects(), before + 1);
    void* out = nullptr;
    EXPECT_EQ(map->QueryInterface(IID_IAAXPropertyMap, &out), ACF_OK);
    EXPECT_EQ(out, static_cast<IACFUnknown*>(map));
    EXPECT_EQ(map->referenceCount(), 2u);
    // A refused query overwrites out with null and adds no reference. The pointer from the first
    // query is lost, so both references are given back through map.
    EXPECT_EQ(map->QueryInterface(IID_IAAXPropertyMapV2, &out), ACF_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(map->QueryInterface(IID_IAAXPropertyMap, nullptr), ACF_E_POINTER);
    EXPECT_EQ(map->Release(), 1u);
    EXPECT_EQ(map->Release(), 0u);
    EXPECT_EQ(liveHostObjects(), before);
}

TEST(HostObjects, PropertyMapKeepsFirstOrderAndReplacesValues)
{
    auto map = ComPtr<PropertyMap>::adopt(new PropertyMap(std::make_shared<Registry>(), true));
    // Three calls leave two entries: 51 = 1, then 11 = 2, then 51 = 3 overwrites the first entry
    // in place, giving 51 = 3 followed by 11 = 2.
    map->AddProperty(51, 1);
    map->AddProperty(11, 2);
    map->AddProperty(51, 3);
    const auto& properties = map->record()->properties;
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].property, 51u);
    EXPECT_EQ(properties[0].value, 3);
    EXPECT_EQ(properties[1].property, 11u);
    EXPECT_EQ(map->record()->calls.size(), 3u);
    int32_t value = 0;
    // An absent property and a missing result address both give 0, the second even though 11 is in
    // the map.
    EXPECT_EQ(map->GetProperty(99, &value), 0);
    EXPECT_EQ(map->GetProperty(11, nullptr), 0);
}

TEST(HostObjects, DescriptorRefusesObjectsTheHostDidNotMake)
{
    auto registry = std::make_shared<Registry>();
    auto component = ComPtr<ComponentDescriptor>::adopt(new ComponentDescriptor(registry, true));
    // A real PropertyMap, but tied to a registry of its own instead of the component's. The
    // component must refuse it although its type is right.
    auto foreignMap = ComPtr<PropertyMap>::adopt(new PropertyMap(std::make_shared<Registry>(), true));
    int procedure = 0;
    EXPECT_EQ(component->AddProcessProc_Native(&procedure, foreignMap.get(), nullptr, nullptr, nullptr),
              kResultInvalidArgument);
    EXPECT_EQ(component->AddProcessProc_Native(nullptr, nullptr, nullptr, nullptr, nullptr),
              kResultInvalidArgument);
    EXPECT_EQ(component->AddAudioIn(-1), kResultInvalidArgument);
    EXPECT_EQ(component->AddPrivateData(5, -8, 0), kResultInvalidArgument);
    EXPECT_TRUE(component->record()->processProcs.empty());
    EXPECT_TRUE(component->record()->fields.empty());
    // Refused calls add no field or procedure but are still logged: two AddProcessProc_Native, one
    // AddAudioIn and one AddPrivateData make four.
    EXPECT_EQ(component->record()->calls.size(), 4u);
}

namespace
{

// Describes a component by hand, without a descriptor. Index 6 is left out, which gives the slot
// test a gap, and the private block's 12 bytes are not a multiple of 8, which matters for its
// alignment check.
ComponentRecord gainComponent()
{
    ComponentRecord component;
    component.fields = {{0, FieldKind::AudioIn},           {1, FieldKind::AudioOut},
                        {2, FieldKind::AudioBufferLength}, {3, FieldKind::DataInPort, 4, 1},
                        {4, FieldKind::MidiNode},          {5, FieldKind::PrivateData, 12},
                        {7, FieldKind::SampleRate}};
    return component;
}

} // namespace

TEST(HostObjects, RenderContextGivesEachFieldItsSlot)
{
    std::unique_ptr<RenderContext> context;
    RenderLayout layout;
    layout.inputChannels = 1;
    layout.outputChannels = 2;
    layout.sampleRate = 96000.0f;
    ASSERT_TRUE(RenderContext::build(gainComponent(), layout, context));
    // The first channel gets two samples while prepare is told three, so the third must be filled
    // with 0. The slots are read after prepare has set the block length.
    context->inputs()[0] = {1.0f, 2.0f};
    context->prepare(3);

    // Slots run up to the highest field index, so index 7 gives 8 slots although seven fields are
    // described.
    ASSERT_EQ(context->slotCount(), 8u);
    // An audio slot leads to a table of channel pointers, not to samples: inputs[0][1] is channel
    // 0, sample 1, in the context's own buffer.
    auto* const* inputs = static_cast<float* const*>(context->slot(0));
    auto* const* outputs = static_cast<float* const*>(context->slot(1));
    EXPECT_EQ(inputs[0], context->inputs()[0].data());
    EXPECT_EQ(inputs[0][1], 2.0f);
    EXPECT_EQ(inputs[0][2], 0.0f);
    EXPECT_EQ(outputs[1], context->outputs()[1].data());
    EXPECT_EQ(*static_cast<int32_t*>(context->slot(2)), 3);
    EXPECT_EQ(*static_cast<int32_t*>(context->slot(3)), 0);
    EXPECT_EQ(context->slot(4), static_cast<AAX_IMIDINode*>(context->midiNode()));
    ASSERT_EQ(context->privateBlocks().size(), 1u);
    EXPECT_EQ(context->slot(5), context->privateBlocks()[0].data());
    EXPECT_EQ(context->privateBlocks()[0].size, 12u);
    EXPECT_EQ(context->slot(6), nullptr);
    EXPECT_EQ(*static_cast<float*>(context->slot(7)), 96000.0f);
    // The 12-byte block must still start on an 8-byte boundary, so a plug-in can keep a pointer or
    // a double in it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(context->slot(5)) % 8, 0u);
}

TEST(HostObjects, RenderContextTakesPacketsOnlyForItsPortsAndSizes)
{
    std::unique_ptr<RenderContext> context;
    ASSERT_TRUE(RenderContext::build(gainComponent(), {}, context));
    const int32_t on = 1;
    const int64_t wide = 2;
    EXPECT_EQ(context->deliverPacket(3, &on, 4), ACF_OK);
    EXPECT_EQ(*static_cast<int32_t*>(context->slot(3)), 1);
    // Three refusals follow: 8 bytes for a 4-byte port, a field that is the buffer length and not
    // a port, and an index far past the last slot.
    EXPECT_EQ(context->deliverPacket(3, &wide, 8), kResultInvalidArgument);
    EXPECT_EQ(context->deliverPacket(2, &on, 4), kResultInvalidArgument);
    EXPECT_EQ(context->deliverPacket(0xFFFFFFFFu, &on, 4), kResultInvalidArgument);
    // The bytes are still those of the first packet, low byte first, so no refused packet wrote
    // part of itself.
    EXPECT_EQ(context->portBytes(3), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST(HostObjects, RenderContextRefusesWhatItCannotServe)
{
    std::unique_ptr<RenderContext> context;
    ComponentRecord farField;
    // Slots reach up to the highest index, so this single field would need 5001 of them, and build
    // turns that down. The port below asks for almost 4 GiB and must fail as a plain false, with
    // no exception.
    farField.fields = {{5000, FieldKind::AudioIn}};
    EXPECT_FALSE(RenderContext::build(farField, {}, context));
    ComponentRecord hugePort;
    hugePort.fields = {{3, FieldKind::DataInPort, 0xFFFFFFFFu}};
    EXPECT_FALSE(RenderContext::build(hugePort, {}, context));
    RenderLayout tooWide;
    tooWide.outputChannels = 1000;
    EXPECT_FALSE(RenderContext::build(gainComponent(), tooWide, context));
    EXPECT_EQ(context, nullptr);
    RenderLayout noMidi;
    // A missing MIDI node is no failure: the build succeeds and the field's slot is null, unlike
    // the refusals above.
    noMidi.midiNode = false;
    ASSERT_TRUE(RenderContext::build(gainComponent(), noMidi, context));
    EXPECT_EQ(context->slot(4), nullptr);
}

// A session that runs for an hour holds what one that runs for a second holds: past its limit the
// delegate records no more calls, while its observer still sees each one as it comes.
TEST(HostObjects, AutomationDelegateRecordsUpToItsLimitAndShowsEveryCallToItsObserver)
{
    auto delegate = ComPtr<AutomationDelegate>::adopt(new AutomationDelegate(AutomationMode::Queued));
    std::size_t seen = 0;
    std::string last;
    delegate->setObserver(
        [&](const AutomationCall& call)
        {
            ++seen;
            last = call.parameterID;
        });
    delegate->setRecordLimit(3);
    // Names cycle through 0 to 6. The last call, 9999, gives 9999 - 7 * 1428 = 3, which is what
    // the observer must hold at the end.
    for (int i = 0; i < 10000; ++i)
        delegate->PostCurrentValue(std::to_string(i % 7).c_str(), 0.5);
    EXPECT_EQ(seen, 10000u);
    EXPECT_EQ(last, std::to_string(9999 % 7));
    const auto calls = delegate->calls();
    ASSERT_EQ(calls.size(), 3u);
    // Names 0, 1 and 2 were recorded, so the limit keeps the earliest calls and drops later ones.
    EXPECT_EQ(calls[2].parameterID, "2");

    delegate->clearCalls();
    // Zero means record nothing, not unlimited. The observer still gets the call, raising its
    // count from 10000 to 10001.
    delegate->setRecordLimit(0);
    delegate->PostSetValueRequest("1", 0.25);
    EXPECT_TRUE(delegate->calls().empty());
    EXPECT_EQ(seen, 10001u);
}
