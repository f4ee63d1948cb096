// Every host interface called through its raw table by slot number: a reordered declaration
// makes the wrong operation run and fails here, on both builds.
#include "RawTable.h"

#include "host/AutomationDelegate.h"
#include "host/Collection.h"
#include "host/ComPtr.h"
#include "host/ComponentDescriptor.h"
#include "host/ComponentFactory.h"
#include "host/Controller.h"
#include "host/EffectDescriptor.h"
#include "host/HostServices.h"
#include "host/HostUnknown.h"
#include "host/MidiNode.h"
#include "host/PropertyMap.h"
#include "host/Transport.h"
#include "host/ViewContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace aaxhost;

namespace
{

using Calls = std::vector<std::string>;

// Slots 0, 1 and 2 of any host object: the query answers IACFUnknown with the object itself and
// adds a reference; AddRef and Release report the new count.
void expectUnknownSlots(const void* object)
{
    // Precondition: the object arrives with exactly one reference. The query takes the count to 2,
    // AddRef to 3, and the two releases bring it back through 2 to 1, so the object leaves as it
    // came and the ComPtr in the test still holds the last reference.
    void* out = nullptr;
    EXPECT_EQ((callSlot<acfRESULT, const acfIID*, void**>(object, 0, &IID_IACFUnknown, &out)), ACF_OK);
    // The address passed in must be the one the query hands back. That is why the tests cast to a
    // named interface before storing a const void*: the void pointer keeps no type, so the cast
    // decides whose table is read.
    EXPECT_EQ(out, object);
    EXPECT_EQ(callSlot<acfUInt32>(object, 1), 3u);
    EXPECT_EQ(callSlot<acfUInt32>(object, 2), 2u);
    EXPECT_EQ(callSlot<acfUInt32>(object, 2), 1u);
}

// Smallest object that can be offered: it is counted like the host objects but knows only
// IACFUnknown, which makes it easy to see who answered a query for another ID.
struct AcfStub final : RefCounted<IACFUnknown>
{
    acfRESULT QueryInterface(const acfIID& iid, void** out) override
    {
        return iid == IID_IACFUnknown ? answer(out) : refuse(out);
    }
};

} // namespace

TEST(HostObjectSlots, HostUnknownAnswersItsOffersAtSlotZero)
{
    // adopt takes over the reference a new object is born with and adds none. With an extra one,
    // the counts of 3, 2 and 1 expected by expectUnknownSlots would each be one too high.
    auto unknown = ComPtr<HostUnknown>::adopt(new HostUnknown());
    auto offered = ComPtr<IACFUnknown>::adopt(new AcfStub());
    // The stub itself would refuse the transport ID, so a successful query for it below can come
    // only from the offer stored here under that ID.
    unknown->offer(IID_IAAXTransportV1, offered);
    const void* object = static_cast<IACFUnknown*>(unknown.get());
    expectUnknownSlots(object);

    void* out = nullptr;
    EXPECT_EQ((callSlot<acfRESULT, const acfIID*, void**>(object, 0, &IID_IAAXTransportV1, &out)), ACF_OK);
    EXPECT_EQ(out, offered.get());
    // The successful query handed out a reference that belongs to the caller. Without this release
    // the stub's count could not reach zero when the smart pointers let go.
    static_cast<IACFUnknown*>(out)->Release();
    // No offer was made for this ID. out still holds the stub's address from the query before, so
    // the null check below proves that a refusal clears the pointer and does not just leave it
    // alone.
    EXPECT_EQ((callSlot<acfRESULT, const acfIID*, void**>(object, 0, &IID_IAAXControllerV1, &out)),
              ACF_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST(HostObjectSlots, ComponentFactoryCreatesAtSlotThree)
{
    // The factory gets its registry and log as shared pointers, so the objects it makes can write
    // to them without the test keeping separate copies.
    auto factory = ComPtr<ComponentFactory>::adopt(
        new ComponentFactory({}, std::make_shared<Registry>(), std::make_shared<HostServicesLog>()));
    const void* object = static_cast<AAX_IACFComponentFactory*>(factory.get());
    expectUnknownSlots(object);

    void* made = nullptr;
    // The class ID chooses what is built and the interface ID chooses which view of it is
    // returned; the null between them means there is no outer object. These are ASSERT checks
    // because the pointer is used right after.
    ASSERT_EQ((callSlot<acfRESULT, const acfCLSID*, IACFUnknown*, const acfIID*, void**>(
                  object, 3, &AAXCompatibleID_ACFPropertyMap, nullptr, &IID_IAAXPropertyMap, &made)),
              ACF_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(factory->componentsMade(), 1);
    // A result of 0 shows that the caller held the sole reference and the factory kept none. The
    // cast from void* works because the property map interface begins with the three IACFUnknown
    // slots.
    EXPECT_EQ(static_cast<IACFUnknown*>(made)->Release(), 0u);
}

TEST(HostObjectSlots, HostServicesReportAssertionsAtThreeAndTracesAtFour)
{
    // The log is shared with the service object, so the test reads here what the calls through the
    // table wrote there.
    auto log = std::make_shared<HostServicesLog>();
    auto services = ComPtr<HostServices>::adopt(new HostServices(log));
    const void* object = static_cast<AAX_IACFHostServices*>(services.get());
    expectUnknownSlots(object);

    EXPECT_EQ((callSlot<acfRESULT, const char*, int32_t, const char*>(object, 3, "file.cpp", 12, "note")),
              ACF_OK);
    // The priority goes in as a plain 32-bit integer and must come out of the log unchanged, as
    // must the text.
    EXPECT_EQ((callSlot<acfRESULT, int32_t, const char*>(object, 4, 0x08000000, "message")), ACF_OK);
    // The size is asserted before the element is read: indexing an empty vector would be
    // undefined, so the test has to stop here if nothing was logged.
    ASSERT_EQ(log->asserts().size(), 1u);
    EXPECT_EQ(log->asserts()[0].file, "file.cpp");
    EXPECT_EQ(log->asserts()[0].line, 12);
    ASSERT_EQ(log->traces().size(), 1u);
    EXPECT_EQ(log->traces()[0].priority, 0x08000000);
    EXPECT_EQ(log->traces()[0].message, "message");
}

TEST(HostObjectSlots, CollectionOperationsSitAtSlotsThreeToEleven)
{
    auto registry = std::make_shared<Registry>();
    auto collection = ComPtr<Collection>::adopt(new Collection(registry));
    auto effect = ComPtr<EffectDescriptor>::adopt(new EffectDescriptor(registry, true));
    auto map = ComPtr<PropertyMap>::adopt(new PropertyMap(registry, true));
    const void* object = static_cast<AAX_IACFCollection*>(collection.get());
    expectUnknownSlots(object);

    // The reserved slots answer that they are unimplemented but still note their own number in the
    // record. That keeps them checkable: a slot lost or inserted here would shift the operations
    // after it.
    for (std::size_t slot = 3; slot <= 6; ++slot)
        EXPECT_EQ(callSlot<acfRESULT>(object, slot), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ((callSlot<acfRESULT, const char*, AAX_IACFEffectDescriptor*>(object, 7, "ID", effect.get())),
              ACF_OK);
    // The results of slots 8 to 11 are not looked at; the call list below shows which operation
    // ran and with what.
    callSlot<acfRESULT, const char*>(object, 8, "maker");
    callSlot<acfRESULT, const char*>(object, 9, "package");
    callSlot<acfRESULT, uint32_t>(object, 10, 0x00010000u);
    callSlot<acfRESULT, AAX_IACFPropertyMap*>(object, 11, map.get());

    // Comparing the whole list fixes the operation behind each slot, its arguments and the order
    // at once. Numbers appear in decimal, so 0x00010000 reads 65536. The query and the count
    // changes made by expectUnknownSlots leave no entry.
    EXPECT_EQ(collection->record()->calls,
              (Calls{"Reserved3()", "Reserved4()", "Reserved5()", "Reserved6()", "AddEffect(\"ID\", effect)",
                     "SetManufacturerName(\"maker\")", "AddPackageName(\"package\")",
                     "SetPackageVersion(65536)", "SetProperties(map)"}));
    ASSERT_EQ(collection->record()->effects.size(), 1u);
    // The interface pointer given at slot 7 has been traced back to the effect's own record. The
    // comparison is by identity, so a separate record with equal contents would fail; the property
    // map is held to the same rule.
    EXPECT_EQ(collection->record()->effects[0].effect, effect->record());
    EXPECT_EQ(collection->record()->properties, map->record());
}

TEST(HostObjectSlots, EffectDescriptorOperationsSitAtSlotsThreeToEleven)
{
    auto registry = std::make_shared<Registry>();
    auto effect = ComPtr<EffectDescriptor>::adopt(new EffectDescriptor(registry, true));
    auto component = ComPtr<ComponentDescriptor>::adopt(new ComponentDescriptor(registry, true));
    auto map = ComPtr<PropertyMap>::adopt(new PropertyMap(registry, true));
    // The version-2 pointer is used so that one table covers the whole range from slot 3 to slot
    // 11.
    const void* object = static_cast<AAX_IACFEffectDescriptor_V2*>(effect.get());
    expectUnknownSlots(object);
    // Only the address of this integer matters. It stands for a procedure pointer that is
    // registered and looked up but not called.
    int procedure = 0;

    callSlot<acfRESULT, AAX_IACFComponentDescriptor*>(object, 3, component.get());
    callSlot<acfRESULT, const char*>(object, 4, "name");
    callSlot<acfRESULT, uint32_t>(object, 5, 32u);
    callSlot<acfRESULT, uint32_t, const char*>(object, 6, 8u, "bypass");
    // The 1 is the ID under which the address is filed; procPtr(1) below must return that same
    // address.
    callSlot<acfRESULT, void*, uint32_t>(object, 7, static_cast<void*>(&procedure), 1u);
    callSlot<acfRESULT, AAX_IACFPropertyMap*>(object, 8, map.get());
    callSlot<acfRESULT, int32_t, const char*>(object, 9, 1, "pages.xml");
    // The text entry can only say "map", so the meter's record is checked separately to see that
    // it points to this map's record.
    callSlot<acfRESULT, uint32_t, const char*, AAX_IACFPropertyMap*>(object, 10, 7u, "meter", map.get());
    callSlot<acfRESULT, uint32_t, int32_t, const char*, uint32_t>(object, 11, 9u, 2, "node", 0xFFu);

    EXPECT_EQ(effect->record()->calls,
              (Calls{"AddComponent(component)", "AddName(\"name\")", "AddCategory(32)",
                     "AddCategoryBypassParameter(8, \"bypass\")", "AddProcPtr(procedure, 1)",
                     "SetProperties(map)", "AddResourceInfo(1, \"pages.xml\")",
                     "AddMeterDescription(7, \"meter\", map)", "AddControlMIDINode(9, 2, \"node\", 255)"}));
    const EffectRecord& record = *effect->record();
    ASSERT_EQ(record.components.size(), 1u);
    EXPECT_EQ(record.components[0], component->record());
    EXPECT_EQ(record.procPtr(1), &procedure);
    ASSERT_EQ(record.meters.size(), 1u);
    EXPECT_EQ(record.meters[0].properties, map->record());
}

TEST(HostObjectSlots, ComponentDescriptorOperationsSitAtSlotsThreeToNineteen)
{
    auto registry = std::make_shared<Registry>();
    auto component = ComPtr<ComponentDescriptor>::adopt(new ComponentDescriptor(registry, true));
    auto map = ComPtr<PropertyMap>::adopt(new PropertyMap(registry, true));
    const void* object = static_cast<AAX_IACFComponentDescriptor_V2*>(component.get());
    expectUnknownSlots(object);
    // The call list shows only how many meters were passed, so the IDs themselves are compared
    // through field 15 at the end.
    const uint32_t meters[] = {1, 2};
    int procedure = 0;
    uint32_t procID = 0;

    // Slot 3 runs while the descriptor is still empty, so it cannot remove any of the fields that
    // the last checks read.
    callSlot<acfRESULT>(object, 3);
    // Each field call from here on has an index of its own. Slots 5 to 10 share one signature, so
    // the raw call alone would not notice a swap: with slots 5 and 6 exchanged, the list would
    // read AddAudioOut(0), AddAudioIn(1) and the comparison would fail.
    callSlot<acfRESULT, int32_t, uint32_t>(object, 4, 20, 5u);
    callSlot<acfRESULT, int32_t>(object, 5, 0);
    callSlot<acfRESULT, int32_t>(object, 6, 1);
    callSlot<acfRESULT, int32_t>(object, 7, 2);
    callSlot<acfRESULT, int32_t>(object, 8, 10);
    callSlot<acfRESULT, int32_t>(object, 9, 11);
    callSlot<acfRESULT, int32_t>(object, 10, 12);
    callSlot<acfRESULT, int32_t, uint32_t, int32_t>(object, 11, 3, 4u, 1);
    callSlot<acfRESULT, int32_t, int32_t, const char*>(object, 12, 13, 0x00010002, "aux");
    callSlot<acfRESULT, int32_t, int32_t, uint32_t>(object, 13, 5, 8, 0u);
    callSlot<acfRESULT, int32_t, int32_t>(object, 14, 14, 1);
    callSlot<acfRESULT, int32_t, int32_t, const char*, uint32_t>(object, 15, 4, 0, "midi", 0xFFFFu);
    // The two null procedures are accepted and show up as "null" in the list. The last argument is
    // an output: the ID written there has to match the one kept in the first process record.
    callSlot<acfRESULT, void*, AAX_IACFPropertyMap*, void*, void*, uint32_t*>(
        object, 16, static_cast<void*>(&procedure), map.get(), nullptr, nullptr, &procID);
    // Here the caller passes null for the ID output. The call must still add a process record,
    // which is why two are expected below.
    callSlot<acfRESULT, const char*, const char*, AAX_IACFPropertyMap*, const char*, const char*, uint32_t*>(
        object, 17, "dsp.dll", "process", map.get(), "init", "background", nullptr);
    callSlot<acfRESULT, int32_t, const uint32_t*, uint32_t>(object, 18, 15, meters, 2u);
    callSlot<acfRESULT, int32_t, uint32_t>(object, 19, 16, 64u);

    EXPECT_EQ(component->record()->calls,
              (Calls{"Clear()", "AddReservedField(20, 5)", "AddAudioIn(0)", "AddAudioOut(1)",
                     "AddAudioBufferLength(2)", "AddSampleRate(10)", "AddClock(11)", "AddSideChainIn(12)",
                     "AddDataInPort(3, 4, 1)", "AddAuxOutputStem(13, 65538, \"aux\")",
                     "AddPrivateData(5, 8, 0)", "AddDmaInstance(14, 1)", "AddMIDINode(4, 0, \"midi\", 65535)",
                     "AddProcessProc_Native(procedure, map, null, null)",
                     "AddProcessProc_TI(\"dsp.dll\", \"process\", map, \"init\", \"background\")",
                     "AddMeters(15, 2)", "AddTemporaryData(16, 64)"}));
    const ComponentRecord& record = *component->record();
    ASSERT_EQ(record.processProcs.size(), 2u);
    EXPECT_EQ(record.processProcs[0].processProc, &procedure);
    EXPECT_EQ(record.processProcs[0].properties, map->record());
    EXPECT_EQ(procID, record.processProcs[0].procID);
    EXPECT_EQ(record.field(15)->meterIds, (std::vector<uint32_t>{1, 2}));
}

TEST(HostObjectSlots, PropertyMapOperationsSitAtSlotsThreeToSeven)
{
    auto map = ComPtr<PropertyMap>::adopt(new PropertyMap(std::make_shared<Registry>(), true));
    const void* object = static_cast<AAX_IACFPropertyMap_V2*>(map.get());
    expectUnknownSlots(object);
    const acfUID ids[] = {IID_IAAXTransportV1, IID_IAAXTransportV2};

    // The setter at slot 4 runs before the getter at slot 3, because the getter needs a stored
    // value to find. Two properties go in so that the removal has one to take and one to leave.
    EXPECT_EQ((callSlot<acfRESULT, uint32_t, int32_t>(object, 4, 11u, 77)), ACF_OK);
    EXPECT_EQ((callSlot<acfRESULT, uint32_t, int32_t>(object, 4, 12u, 88)), ACF_OK);
    int32_t value = 0;
    EXPECT_EQ((callSlot<acfBool, uint32_t, int32_t*>(object, 3, 11u, &value)), 1);
    EXPECT_EQ(value, 77);
    EXPECT_EQ((callSlot<acfRESULT, uint32_t>(object, 5, 11u)), ACF_OK);
    // After the removal the getter answers 0, meaning not found. Its result is a truth value and
    // not a result code, so success is 1 here while the setters report ACF_OK.
    EXPECT_EQ((callSlot<acfBool, uint32_t, int32_t*>(object, 3, 11u, &value)), 0);
    EXPECT_EQ((callSlot<acfRESULT, uint32_t, const acfUID*, uint32_t>(object, 6, 20u, ids, 2u)), ACF_OK);
    const acfUID* stored = nullptr;
    uint32_t count = 0;
    // The getter returns the array through a pointer and a count. The count is asserted first,
    // because stored[1] may be read only if two IDs are really there.
    EXPECT_EQ((callSlot<acfBool, uint32_t, const acfUID**, uint32_t*>(object, 7, 20u, &stored, &count)), 1);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(stored[1], IID_IAAXTransportV2);
    // Only changes are recorded: the three lookups above are missing from the list on purpose, and
    // adding an entry for them would break this comparison.
    EXPECT_EQ(map->record()->calls, (Calls{"AddProperty(11, 77)", "AddProperty(12, 88)", "RemoveProperty(11)",
                                           "AddPropertyWithIDArray(20, 2)"}));
}

namespace
{
// Receives the packets the controller passes on. It keeps only the field index, in order of
// arrival, and accepts each packet; the payload and its size are ignored.
struct RecordingTarget final : PacketTarget
{
    std::vector<uint32_t> fields;
    acfRESULT deliverPacket(uint32_t fieldIndex, const void*, uint32_t) override
    {
        fields.push_back(fieldIndex);
        return ACF_OK;
    }
};
} // namespace

TEST(HostObjectSlots, ControllerOperationsSitAtSlotsThreeToTwentyThree)
{
    ControllerSettings settings;
    settings.sampleRate = 44100.0f;
    // The two stem formats differ, so that slots 5 and 6, which have the same signature, cannot be
    // exchanged unnoticed.
    settings.inputStemFormat = 0x00000001;
    settings.outputStemFormat = 0x00010002;
    auto controller = ComPtr<Controller>::adopt(new Controller(settings));
    RecordingTarget target;
    // The controller is given a plain pointer to a local object, so the test must keep the target
    // alive for as long as it is set.
    controller->setPacketTarget(&target);
    const void* object = static_cast<AAX_IACFController_V2*>(controller.get());
    expectUnknownSlots(object);

    char effectID[32] = {};
    EXPECT_EQ((callSlot<acfRESULT, void*>(object, 3, effectID)), AAX_ERROR_UNIMPLEMENTED);
    float rate = 0.0f;
    EXPECT_EQ((callSlot<acfRESULT, float*>(object, 4, &rate)), ACF_OK);
    EXPECT_EQ(rate, 44100.0f);
    int32_t format = 0;
    callSlot<acfRESULT, int32_t*>(object, 5, &format);
    EXPECT_EQ(format, 0x00000001);
    callSlot<acfRESULT, int32_t*>(object, 6, &format);
    EXPECT_EQ(format, 0x00010002);
    // Slot 10 is called ahead of slot 7 because it sets the latency that slot 7 must then read
    // back as 128. The same value has to appear once in latencyReports.
    EXPECT_EQ((callSlot<acfRESULT, int32_t>(object, 10, 128)), ACF_OK);
    int32_t latency = 0;
    callSlot<acfRESULT, int32_t*>(object, 7, &latency);
    EXPECT_EQ(latency, 128);
    // The starting value differs from the expected 0, so the check passes only if the call really
    // writes its output. The same is done for location, clipped, meters, hybrid and timestamp
    // below.
    int32_t cycles = -1;
    EXPECT_EQ((callSlot<acfRESULT, int32_t, int32_t*>(object, 8, 0, &cycles)), ACF_OK);
    EXPECT_EQ(cycles, 0);
    int64_t location = -1;
    EXPECT_EQ((callSlot<acfRESULT, int64_t*>(object, 9, &location)), ACF_OK);
    EXPECT_EQ(location, 0);
    // Null arrays are acceptable when the count is 0.
    EXPECT_EQ((callSlot<acfRESULT, int32_t*, int32_t*, int32_t>(object, 11, nullptr, nullptr, 0)), ACF_OK);
    const int32_t payload = 1;
    // The size of 4 is that of the int32_t payload. Delivery happens inside the call: the target
    // already holds field 3 when the next line looks.
    EXPECT_EQ((callSlot<acfRESULT, uint32_t, const void*, uint32_t>(object, 12, 3u, &payload, 4u)), ACF_OK);
    EXPECT_EQ(target.fields, (std::vector<uint32_t>{3}));
    float meter = -1.0f;
    // Slots 13 to 17 are called with index 0 and answer ACF_OK even though slot 18 reports that
    // there are no meters.
    EXPECT_EQ((callSlot<acfRESULT, uint32_t, float*>(object, 13, 0u, &meter)), ACF_OK);
    EXPECT_EQ((callSlot<acfRESULT, uint32_t, float*>(object, 14, 0u, &meter)), ACF_OK);
    EXPECT_EQ((callSlot<acfRESULT, uint32_t>(object, 15, 0u)), ACF_OK);
    bool clipped = true;
    EXPECT_EQ((callSlot<acfRESULT, uint32_t, bool*>(object, 16, 0u, &clipped)), ACF_OK);
    EXPECT_FALSE(clipped);
    EXPECT_EQ((callSlot<acfRESULT, uint32_t>(object, 17, 0u)), ACF_OK);
    uint32_t meters = 9;
    EXPECT_EQ((callSlot<acfRESULT, uint32_t*>(object, 18, &meters)), ACF_OK);
    EXPECT_EQ(meters, 0u);
    // Null outputs are refused here with a null-object error, unlike at slot 11, where nulls with
    // a zero count are fine.
    EXPECT_EQ((callSlot<acfRESULT, uint32_t*, void*>(object, 19, nullptr, nullptr)), AAX_ERROR_NULL_OBJECT);
    const uint8_t data[] = {1, 2};
    EXPECT_EQ((callSlot<acfRESULT, uint32_t, const void*, uint32_t>(object, 20, 0x41587878u, data, 2u)),
              ACF_OK);
    // A notification may come without data. The second type differs from the first by one, so the
    // records below show both which slot ran and in what order.
    EXPECT_EQ((callSlot<acfRESULT, uint32_t>(object, 21, 0x41587879u)), ACF_OK);
    int64_t hybrid = -1;
    EXPECT_EQ((callSlot<acfRESULT, int64_t*>(object, 22, &hybrid)), ACF_OK);
    EXPECT_EQ(hybrid, 0);
    uint32_t timestamp = 9;
    EXPECT_EQ((callSlot<acfRESULT, uint32_t*>(object, 23, &timestamp)), ACF_OK);
    EXPECT_EQ(timestamp, 0u);

    EXPECT_EQ(controller->latencyReports(), (std::vector<int32_t>{128}));
    const auto notifications = controller->notifications();
    ASSERT_EQ(notifications.size(), 2u);
    EXPECT_EQ(notifications[0].type, 0x41587878u);
    EXPECT_EQ(notifications[0].data, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(notifications[1].type, 0x41587879u);
    // The target is declared after the controller and is therefore destroyed first. Detaching it
    // keeps the controller from holding a dangling pointer while it is torn down.
    controller->setPacketTarget(nullptr);
}

TEST(HostObjectSlots, TransportQueriesSitAtSlotsThreeToSixteen)
{
    // Distinct answers, so that two swapped queries of the same shape cannot pass.
    TransportState state;
    state.tempo = 98.5;
    state.meterNumerator = 7;
    state.meterDenominator = 8;
    // Flags cannot be made distinct like the numbers. The checks on them rely on the differing
    // argument lists of slots 5, 7 and 16 and on outputs that do not already hold the expected
    // value.
    state.playing = true;
    state.tickPosition = 111;
    state.looping = true;
    state.loopStartTicks = 222;
    state.loopEndTicks = 333;
    state.samplePosition = 444;
    state.customTickPosition = 555;
    state.bars = 6;
    state.beats = 3;
    state.displayTicks = 666;
    state.ticksPerQuarter = 777;
    state.ticksPerBeat = 888;
    state.selectionStart = 999;
    state.timeCodeFrameRate = 5;
    state.timeCodeOffset = 240;
    state.feetFramesRate = 2;
    state.feetFramesOffset = 1234;
    state.metronomeEnabled = true;
    auto transport = ComPtr<Transport>::adopt(new Transport(true, state));
    const void* object = static_cast<AAX_IACFTransport_V2*>(transport.get());
    expectUnknownSlots(object);

    double tempo = 0;
    // The result codes are not checked in this test; the outputs are. Each expected number differs
    // from what its variable held before the call, so a query that writes nothing fails too.
    callSlot<acfRESULT, double*>(object, 3, &tempo);
    EXPECT_EQ(tempo, 98.5);
    int32_t a = 0, b = 0;
    callSlot<acfRESULT, int32_t*, int32_t*>(object, 4, &a, &b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    bool flag = false;
    callSlot<acfRESULT, bool*>(object, 5, &flag);
    EXPECT_TRUE(flag);
    int64_t x = 0, y = 0, z = 0;
    callSlot<acfRESULT, int64_t*>(object, 6, &x);
    EXPECT_EQ(x, 111);
    // Slot 5 has left the flag true. Without the reset, slot 7 would pass even if it never wrote
    // the looping state.
    flag = false;
    callSlot<acfRESULT, bool*, int64_t*, int64_t*>(object, 7, &flag, &x, &y);
    EXPECT_TRUE(flag);
    EXPECT_EQ(x, 222);
    EXPECT_EQ(y, 333);
    callSlot<acfRESULT, int64_t*>(object, 8, &x);
    EXPECT_EQ(x, 444);
    // The last argument is an input, the position to convert. The host answers from its fixed
    // state, so an input of 0 still gives 555.
    callSlot<acfRESULT, int64_t*, int64_t>(object, 9, &x, int64_t{0});
    EXPECT_EQ(x, 555);
    // Three outputs come before the input position: bars 6, beats 3 and the ticks 666. Exchanged
    // bars and beats would show, since they share a type but not a value.
    callSlot<acfRESULT, int32_t*, int32_t*, int64_t*, int64_t>(object, 10, &a, &b, &z, int64_t{0});
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(z, 666);
    uint32_t ticks = 0;
    callSlot<acfRESULT, uint32_t*>(object, 11, &ticks);
    EXPECT_EQ(ticks, 777u);
    callSlot<acfRESULT, uint32_t*>(object, 12, &ticks);
    EXPECT_EQ(ticks, 888u);
    callSlot<acfRESULT, int64_t*>(object, 13, &x);
    EXPECT_EQ(x, 999);
    callSlot<acfRESULT, int32_t*, int32_t*>(object, 14, &a, &b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 240);
    // The rate is 32 bits wide and the offset 64, whereas slot 14 writes two 32-bit values. The
    // pointer types given to callSlot must follow this, or the callee would write the wrong width.
    callSlot<acfRESULT, int32_t*, int64_t*>(object, 15, &a, &x);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(x, 1234);
    // The metronome state is a bool in the settings but leaves the table as a 32-bit integer, 1
    // for on. The variable held 2 from the call before.
    callSlot<acfRESULT, int32_t*>(object, 16, &a);
    EXPECT_EQ(a, 1);
}

TEST(HostObjectSlots, AutomationDelegateOperationsSitAtSlotsThreeToNine)
{
    auto delegate = ComPtr<AutomationDelegate>::adopt(new AutomationDelegate(AutomationMode::Queued));
    const void* object = static_cast<AAX_IACFAutomationDelegate*>(delegate.get());
    expectUnknownSlots(object);

    // Each call names a parameter of its own. Slots 3, 4, 7 and 8 have the same signature, so the
    // letter is what ties a recorded kind to the slot that was called.
    callSlot<acfRESULT, const char*>(object, 3, "a");
    callSlot<acfRESULT, const char*>(object, 4, "b");
    callSlot<acfRESULT, const char*, double>(object, 5, "c", 0.25);
    callSlot<acfRESULT, const char*, double>(object, 6, "d", 0.75);
    callSlot<acfRESULT, const char*>(object, 7, "e");
    callSlot<acfRESULT, const char*>(object, 8, "f");
    // Parameter "g" was never touched, only "e" was, so the answer must be false; the true it
    // starts with shows that the output is written.
    bool touched = true;
    callSlot<acfRESULT, const char*, bool*>(object, 9, "g", &touched);
    EXPECT_FALSE(touched);

    using K = AutomationCall::Kind;
    // Calls that carry no value are recorded with 0.0. Asking for the touch state counts as a call
    // too, so it has its own entry at the end.
    EXPECT_EQ(delegate->calls(), (std::vector<AutomationCall>{{K::Register, "a", 0.0},
                                                              {K::Unregister, "b", 0.0},
                                                              {K::SetValueRequest, "c", 0.25},
                                                              {K::CurrentValue, "d", 0.75},
                                                              {K::Touch, "e", 0.0},
                                                              {K::Release, "f", 0.0},
                                                              {K::TouchState, "g", 0.0}}));
}

TEST(HostObjectSlots, ViewContainerOperationsSitAtSlotsThreeToNine)
{
    // The address of this integer stands in for a window handle. It is only compared, never used
    // as a window.
    int window = 0;
    auto view = ComPtr<ViewContainer>::adopt(new ViewContainer(AAX_eViewContainer_Type_HWND, &window));
    view->setModifiers(0x5);
    const void* object = static_cast<AAX_IACFViewContainer*>(view.get());
    expectUnknownSlots(object);

    // Slots 3 and 4 return their answer directly and not through an output pointer with a result
    // code, so callSlot is given the real return types.
    EXPECT_EQ(callSlot<int32_t>(object, 3), AAX_eViewContainer_Type_HWND);
    EXPECT_EQ(callSlot<void*>(object, 4), &window);
    uint32_t modifiers = 0;
    EXPECT_EQ((callSlot<acfRESULT, uint32_t*>(object, 5, &modifiers)), ACF_OK);
    EXPECT_EQ(modifiers, 0x5u);
    // The first member is the vertical size and the second the horizontal one. Unequal numbers
    // make an exchange of the two visible in the recorded request.
    AAX_Point size{120.0f, 340.0f};
    EXPECT_EQ((callSlot<acfRESULT, AAX_Point*>(object, 6, &size)), ACF_OK);
    // The three mouse operations share a signature; the kinds recorded below, in call order, are
    // what tells Down, Drag and Up apart.
    callSlot<acfRESULT, const char*, uint32_t>(object, 7, "down", 1u);
    callSlot<acfRESULT, const char*, uint32_t>(object, 8, "drag", 2u);
    callSlot<acfRESULT, const char*, uint32_t>(object, 9, "up", 3u);

    ASSERT_EQ(view->sizeRequests().size(), 1u);
    EXPECT_EQ(view->sizeRequests()[0].vert, 120.0f);
    EXPECT_EQ(view->sizeRequests()[0].horz, 340.0f);
    const auto events = view->mouseEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, ViewMouseEvent::Kind::Down);
    EXPECT_EQ(events[0].parameterID, "down");
    EXPECT_EQ(events[1].kind, ViewMouseEvent::Kind::Drag);
    EXPECT_EQ(events[2].kind, ViewMouseEvent::Kind::Up);
    EXPECT_EQ(events[2].modifiers, 3u);
}

TEST(HostObjectSlots, MidiNodeServesItsStreamAtSlotOne)
{
    // This interface is not built on IACFUnknown: its own operations start at slot 1 and there is
    // no reference count to test. The node can therefore live on the stack and expectUnknownSlots
    // is not used.
    MidiNode node(4);
    node.setPackets({{7, 3, {0x90, 60, 100, 0}, 0}});
    const void* object = static_cast<AAX_IMIDINode*>(&node);

    const auto* stream = callSlot<AAX_CMidiStream*>(object, 1);
    ASSERT_NE(stream, nullptr);
    // The buffer size counts packets, not bytes: one packet was set, so it is 1 although its
    // message has three bytes.
    ASSERT_EQ(stream->mBufferSize, 1u);
    EXPECT_EQ(stream->mBuffer[0].mTimestamp, 7u);
    EXPECT_EQ(stream->mBuffer[0].mData[1], 60);
    // The posted packet is a note-off (0x80), the served one a note-on (0x90), so finding 0x80
    // among the posted packets shows that the two directions are kept apart.
    AAX_CMidiPacket out{1, 3, {0x80, 60, 0, 0}, 0};
    EXPECT_EQ((callSlot<int32_t, AAX_CMidiPacket*>(object, 2, &out)), 0);
    ASSERT_EQ(node.postedPackets().size(), 1u);
    EXPECT_EQ(node.postedPackets()[0].mData[0], 0x80);
    // The 4 is the number given to the node's constructor, and it differs from the single packet
    // in each direction, so a packet count returned by mistake would fail.
    EXPECT_EQ(callSlot<uint32_t>(object, 3), 4u);
}
