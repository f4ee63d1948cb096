/*
 * Drives TestEffect, an effect parameters object, as a host would, and checks its answers together
 * with the calls that FakeAcfHost records. Initialize must come first: it queries the host's
 * interfaces and registers the three parameters, and Uninitialize undoes both. Set requests and
 * SetChunk only send requests to the host's automation interface, while Update calls change the
 * stored values and are counted. The chunk tests compare the stored values with the bytes of the
 * 'elck' chunk, built here from name fields and big-endian values. The rest covers reference
 * counting, the order in which bad arguments are answered, updates from several threads and the
 * preview notification.
 */
#include "ChunkBuffer.h"
#include "FakeAcfHost.h"
#include "TestEffect.h"

#include "aax_support/AAX_CString.h"
#include "aax_support/acf/AAX_IACFEffectGUI.h"

#include <gtest/gtest.h>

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

using Bytes = ChunkBuffer::Bytes;
using Calls = std::vector<HostCall>;
using Strings = std::vector<std::string>;

// The one chunk ID the effect handles itself; the tests use 'All ' as an ID that it refuses.
constexpr uint32_t kElck = AAX_FourCC("elck");

// The chunk of a freshly initialised TestEffect: "0" at 0.5 as a double record and "1" on as an
// int32 record. The bypass parameter has no record.
const Bytes kExampleData = {0x01, 0x01, 0x01, 0x01, 0x64, 0x5F, 0x30, 0x00, 0x3F, 0xE0, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x6C, 0x5F, 0x31, 0x00, 0x00, 0x00, 0x00, 0x01};

// Record parts: a name field padded to four bytes, and big-endian values.
Bytes nameField(const char* field)
{
    // The zero byte goes in before the padding loop, so a field has one even when its text already
    // fills a multiple of four. "d_0" becomes 4 bytes; "l_MasterBypassID" has 16 characters, needs
    // 17 bytes and becomes 20.
    Bytes bytes = textBytes(field);
    bytes.push_back(0);
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return bytes;
}
Bytes bigEndian(uint64_t bits, int size)
{
    Bytes bytes;
    for (int i = size - 1; i >= 0; --i)
    {
        // The highest byte goes first: for size 4 the shifts are 24, 16, 8 and 0, and the cast
        // keeps the low eight bits of each result.
        bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
    return bytes;
}
Bytes doubleValue(double value)
{
    uint64_t bits = 0;
    // Copying the bytes gives the bit pattern without reading the double through a pointer of
    // another type, which the language does not allow.
    std::memcpy(&bits, &value, sizeof bits);
    return bigEndian(bits, 8);
}
Bytes floatValue(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bigEndian(bits, 4);
}
Bytes int32Value(int32_t value)
{
    // The unsigned cast keeps the two's complement pattern, so -2 becomes FF FF FF FE.
    return bigEndian(static_cast<uint32_t>(value), 4);
}

// Bytes in the machine's own order, to compare with the packets the host receives; chunk data
// needs int32Value instead.
Bytes bytesOf(int32_t value)
{
    Bytes bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Calls entry `slot` of the object's host-facing table as the host does: the interface pointer
// first, then the arguments. Argument types must be those of the slot's operation.
template <typename... Args> AAX_Result callSlot(AAX_IACFEffectParameters_V2* object, int slot, Args... args)
{
    using Entry = void (*)();
    using Function = AAX_Result (*)(AAX_IACFEffectParameters_V2*, Args...);
    // The first word of the object points to its table of functions, which is what a host with
    // only the interface pointer relies on. A changed order of the virtual functions would still
    // compile, but would break this call.
    const Entry* table = *reinterpret_cast<const Entry* const*>(object);
    // The function type is put together from the deduced argument types. Nothing converts an
    // argument to what the operation takes, so callers must write int32_t{1} or cast to
    // AAX_IString* themselves; a wrong type would go unnoticed by the compiler.
    return reinterpret_cast<Function>(table[slot])(object, args...);
}

TEST(EffectParametersTable, EachSlotOfTheHostFacingTableReachesItsOperation)
{
    // The slot numbers below are the contract with the host. The calls build on each other: later
    // expectations depend on the values, the change count and the size request left by earlier
    // ones.
    FakeAcfHost host;
    TestEffect effect;
    AAX_IACFEffectParameters_V2* object = &effect;

    ASSERT_EQ(callSlot(object, 3, host.Unknown()), AAX_SUCCESS); // Initialize
    EXPECT_EQ(effect.effectInitCalls, 1);
    EXPECT_NE(effect.Controller(), nullptr);

    int32_t count = 0;
    EXPECT_EQ(callSlot(object, 6, &count), AAX_SUCCESS); // GetNumberOfParameters
    // The bypass parameter comes first, then "0" and "1", which is why index 1 gives the ID "0"
    // further down.
    EXPECT_EQ(count, 3);

    AAX_CString text;
    EXPECT_EQ(callSlot(object, 7, static_cast<AAX_IString*>(&text)), AAX_SUCCESS); // GetMasterBypassParameter
    EXPECT_EQ(text.StdString(), "MasterBypassID");
    EXPECT_EQ(callSlot(object, 10, "1", static_cast<AAX_IString*>(&text)), AAX_SUCCESS); // GetParameterName
    EXPECT_EQ(text.StdString(), "Switch");
    EXPECT_EQ(callSlot(object, 18, int32_t{1}, static_cast<AAX_IString*>(&text)), AAX_SUCCESS); // IDFromIndex
    EXPECT_EQ(text.StdString(), "0");

    AAX_IParameter* parameter = nullptr;
    EXPECT_EQ(callSlot(object, 16, "1", &parameter), AAX_SUCCESS); // GetParameter
    EXPECT_EQ(parameter, effect.ParameterManager().GetParameterByID("1"));

    double value = 0.0;
    EXPECT_EQ(callSlot(object, 23, "0", &value), AAX_SUCCESS); // GetParameterNormalizedValue
    EXPECT_EQ(value, 0.5);

    // Clears what Initialize recorded, so that the list holds this one request: the value in slot
    // 5, between slots 7 and 8 for the same parameter.
    host.calls.clear();
    EXPECT_EQ(callSlot(object, 24, "0", 0.25), AAX_SUCCESS); // SetParameterNormalizedValue
    EXPECT_EQ(
        host.operations(),
        (Calls{{"automation", 7, "\"0\""}, {"automation", 5, "\"0\", 0.25"}, {"automation", 8, "\"0\""}}));

    // The only update so far, so the change count below is 1. The request through slot 24 does not
    // count, as it only asked the host.
    EXPECT_EQ(callSlot(object, 29, "MasterBypassID", 1.0, int32_t{0}),
              AAX_SUCCESS); // UpdateParameterNormalizedValue
    int32_t changes = 0;
    EXPECT_EQ(callSlot(object, 39, &changes), AAX_SUCCESS); // GetNumberOfChanges
    EXPECT_EQ(changes, 1);

    host.packets.clear();
    EXPECT_EQ(callSlot(object, 31), AAX_SUCCESS); // GenerateCoefficients
    EXPECT_EQ(host.packets, (std::vector<Bytes>{bytesOf(1)}));

    int32_t chunks = 0;
    EXPECT_EQ(callSlot(object, 33, &chunks), AAX_SUCCESS); // GetNumberOfChunks
    EXPECT_EQ(chunks, 1);
    uint32_t chunkID = 0;
    EXPECT_EQ(callSlot(object, 34, int32_t{0}, &chunkID), AAX_SUCCESS); // GetChunkIDFromIndex
    EXPECT_EQ(chunkID, kElck);
    uint32_t size = 0;
    // GetChunk answers only after a size request, so slot 35 has to be called before slot 36.
    EXPECT_EQ(callSlot(object, 35, kElck, &size), AAX_SUCCESS); // GetChunkSize
    EXPECT_EQ(size, 24u);
    ChunkBuffer chunk(size);
    EXPECT_EQ(callSlot(object, 36, kElck, chunk.get()), AAX_SUCCESS); // GetChunk
    // Still the example: the 0.25 requested through slot 24 never reached the stored value of "0",
    // and the updated bypass has no record.
    EXPECT_EQ(chunk.data(), kExampleData);

    bool equal = false;
    // GetChunk leaves the ID field alone. Without this line the chunk would carry a foreign ID,
    // and a foreign chunk counts as equal whatever it holds, so the check would prove nothing.
    chunk.get()->fChunkID = kElck;
    EXPECT_EQ(callSlot(object, 38, static_cast<const AAX_SPlugInChunk*>(chunk.get()), &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal); // CompareActiveChunk

    // Only "0" has a record, so SetChunk makes no request for "1".
    const ChunkBuffer changed = ChunkBuffer::holding(controlsData({nameField("d_0"), doubleValue(0.75)}));
    host.calls.clear();
    EXPECT_EQ(callSlot(object, 37, kElck, changed.get()), AAX_SUCCESS); // SetChunk
    EXPECT_EQ(
        host.operations("automation"),
        (Calls{{"automation", 7, "\"0\""}, {"automation", 5, "\"0\", 0.75"}, {"automation", 8, "\"0\""}}));

    EXPECT_EQ(callSlot(object, 41, uint32_t{0}, static_cast<const float*>(nullptr), uint32_t{0},
                       static_cast<float*>(nullptr)),
              AAX_ERROR_UNIMPLEMENTED);           // GetCurveData
    EXPECT_EQ(callSlot(object, 44), AAX_SUCCESS); // DoMIDITransfers
    EXPECT_EQ(callSlot(object, 45, static_cast<void*>(nullptr)),
              AAX_ERROR_UNIMPLEMENTED); // RenderAudio_Hybrid
    // The recorded text shows 5 and 77, the node argument and the packet's first member, so both
    // arguments arrive in their places.
    AAX_CMidiPacket packet{77, 3, {0x90, 60, 100, 0}, 0};
    EXPECT_EQ(callSlot(object, 47, uint32_t{5}, &packet), AAX_SUCCESS); // UpdateControlMIDINodes
    EXPECT_EQ(effect.reached, (Strings{"DoMIDITransfers", "UpdateControlMIDINodes 5 77"}));

    EXPECT_EQ(callSlot(object, 4), AAX_SUCCESS); // Uninitialize
    EXPECT_EQ(effect.Controller(), nullptr);
    EXPECT_EQ(effect.ParameterManager().NumParameters(), 0);
    EXPECT_TRUE(host.allReleased());
}

TEST(EffectParametersQuery, BothVersionIDsGiveTheSameInterfaceAndTheObjectDiesOnItsLastRelease)
{
    // The test compares with the count at its start, so other live objects do not disturb it.
    const int32_t before = acf::activeObjectCount;
    // As the factory does: the host takes the references.
    auto* effect = new TestEffect;
    EXPECT_EQ(acf::activeObjectCount, before + 1);
    AAX_IACFEffectParameters_V2* object = effect;

    void* version1 = nullptr;
    void* version2 = nullptr;
    void* unknown = nullptr;
    // Starts as a non-null pointer, so that the null expected below shows that a refused query
    // clears its output.
    void* refused = &version1;
    EXPECT_EQ(object->QueryInterface(IID_IAAXEffectParametersV1, &version1), ACF_OK);
    EXPECT_EQ(object->QueryInterface(IID_IAAXEffectParametersV2, &version2), ACF_OK);
    EXPECT_EQ(object->QueryInterface(IID_IACFUnknown, &unknown), ACF_OK);
    EXPECT_EQ(object->QueryInterface(IID_IAAXEffectGUIV1, &refused), ACF_E_NOINTERFACE);
    EXPECT_EQ(version1, static_cast<void*>(object));
    EXPECT_EQ(version2, static_cast<void*>(object));
    // A query for IACFUnknown gives the controlling unknown, not the interface pointer, yet both
    // work on one reference count, as the releases below show.
    EXPECT_EQ(unknown, static_cast<void*>(effect->ControllingUnknown()));
    EXPECT_EQ(refused, nullptr);

    // The three granted queries took one reference each and the new object began with none, so the
    // releases count down 2, 1, 0. The last one deletes the object, after which neither pointer
    // may be used.
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(static_cast<IACFUnknown*>(unknown)->Release(), 1u);
    EXPECT_EQ(acf::activeObjectCount, before + 1);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(acf::activeObjectCount, before);
}

// Picks the calls made to one slot of one host object, in the order they were made, so a test can
// check the order within a group without fixing how the groups are mixed.
std::vector<HostCall> callsOf(const FakeAcfHost& host, const std::string& object, int slot)
{
    std::vector<HostCall> result;
    for (const auto& call : host.calls)
        if (call.object == object && call.slot == slot)
        {
            result.push_back(call);
        }
    return result;
}

TEST(EffectParametersLifecycle, InitializeMakesTheWrappersInOrderAndUninitializeUnregistersBeforeReleasing)
{
    FakeAcfHost host;
    TestEffect effect;
    EXPECT_EQ(effect.Initialize(host.Unknown()), AAX_SUCCESS);
    // Slot 0 is the query for an interface. All five go to the host's unknown object, and their
    // order is fixed here.
    EXPECT_EQ(callsOf(host, "unknown", 0), (Calls{{"unknown", 0, "{9D5E3E3D-52DC-5EFB-2018}"},
                                                  {"unknown", 0, "{4C59AA0E-D7C0-4205-8B6C}"},
                                                  {"unknown", 0, "{9D5E3D3D-42DC-5EFA-2217}"},
                                                  {"unknown", 0, "{5CEE4EF4-6337-4359-B63B}"},
                                                  {"unknown", 0, "{203CBD9F-982C-4FE6-A827}"}}));
    EXPECT_EQ(host.operations("automation"), (Calls{{"automation", 3, "\"MasterBypassID\""},
                                                    {"automation", 3, "\"0\""},
                                                    {"automation", 3, "\"1\""}}));

    host.calls.clear();
    EXPECT_EQ(effect.Uninitialize(), AAX_SUCCESS);
    Strings order;
    for (const auto& call : host.calls)
    {
        // Slot 2 is a release and gets a readable label; the other calls are shown with their
        // arguments.
        order.push_back(call.object + (call.slot == 2 ? " released" : " " + call.arguments));
    }
    // The parameters are unregistered through the automation interface, so this has to happen
    // while that interface is still held. The extended "v2" interfaces are released before their
    // base ones.
    EXPECT_EQ(order, (Strings{"automation \"MasterBypassID\"", "automation \"0\"", "automation \"1\"",
                              "controller v2 released", "controller released", "automation released",
                              "transport v2 released", "transport released"}));
    EXPECT_TRUE(host.allReleased());
}

// Before Initialize and after Uninitialize: answers that reach no host object.
TEST(EffectParametersLifecycle, WithoutWrappersNothingReachesTheHost)
{
    FakeAcfHost host;
    TestEffect effect;
    // Asked once before the first Initialize and again below after Uninitialize; the answer must
    // be the same.
    EXPECT_EQ(effect.GenerateCoefficients(), AAX_ERROR_NOT_INITIALIZED);
    effect.Initialize(host.Unknown());
    effect.Uninitialize();
    // Drops the calls of the Initialize and Uninitialize pair, so that the check for no calls at
    // the end covers only the requests below.
    host.calls.clear();

    const ChunkBuffer example = ChunkBuffer::holding(kExampleData);
    int32_t count = -1;
    uint32_t size = 0;
    bool equal = false;
    EXPECT_EQ(effect.GenerateCoefficients(), AAX_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(effect.GetNumberOfParameters(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 0);
    // Uninitialize emptied the parameter list, so even an ID that existed before now names
    // nothing.
    EXPECT_EQ(effect.SetParameterNormalizedValue("0", 0.5), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect.UpdateParameterNormalizedValue(AAX_CEffectParameters::kMasterBypassID, 1.0, 0),
              AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect.TouchParameter("1"), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect.GetChunkSize(kElck, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 4u) << "the header alone";
    // With no parameters left there is nothing to apply from the chunk and nothing that could
    // differ from it, so both requests succeed and the comparison says equal.
    EXPECT_EQ(effect.SetChunk(kElck, example.get()), AAX_SUCCESS);
    EXPECT_EQ(effect.CompareActiveChunk(example.get(), &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal);
    EXPECT_EQ(effect.Controller(), nullptr);
    EXPECT_EQ(effect.Transport(), nullptr);
    EXPECT_EQ(effect.AutomationDelegate(), nullptr);
    // A second Uninitialize is allowed and makes no further host calls.
    EXPECT_EQ(effect.Uninitialize(), AAX_SUCCESS);
    EXPECT_TRUE(host.calls.empty());
}

TEST(EffectParametersLifecycle, AnObjectReleasedWithoutUninitializeStillGivesBackTheHostsInterfaces)
{
    FakeAcfHost host;
    {
        // The inner scope destroys the effect while the host is still alive, so the calls recorded
        // after the clear come from destruction alone. The first of them is slot 4, which takes
        // the bypass parameter off the host's list.
        TestEffect effect;
        effect.Initialize(host.Unknown());
        host.calls.clear();
    }
    EXPECT_EQ(host.calls.front(), (HostCall{"automation", 4, "\"MasterBypassID\""}));
    EXPECT_TRUE(host.allReleased());
}

TEST(EffectParametersLifecycle, EffectInitFailureIsReturnedUndoneNothingAndASecondInitializeIsRefused)
{
    FakeAcfHost host;
    TestEffect effect;
    // An arbitrary error code; Initialize must hand on exactly this value.
    effect.effectInitResult = -5;
    EXPECT_EQ(effect.Initialize(host.Unknown()), -5);
    uint32_t size = 0;
    effect.GetChunkSize(kElck, &size);
    // The usual 24 bytes plus the bypass record: its name field takes 20 bytes and its int32 value
    // 4.
    EXPECT_EQ(size, 24u + 24u) << "the bypass was not filtered: it has a record";

    // The failed Initialize leaves its parameters and wrappers in place, so a second one is
    // refused before it could add them again. That is why EffectInit ran once and the list still
    // has three entries.
    EXPECT_EQ(effect.Initialize(host.Unknown()), ACF_E_UNEXPECTED);
    EXPECT_EQ(effect.effectInitCalls, 1);
    EXPECT_EQ(effect.ParameterManager().NumParameters(), 3);
}

// An initialised effect over a host, with "0" and "1" as the test needs them.
class ControlsChunk : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on an initialised
    // effect.
    void SetUp() override { ASSERT_EQ(effect.Initialize(host.Unknown()), AAX_SUCCESS); }

    // More than a getter: the effect remembers the size given here, and GetChunk refuses to work
    // without it.
    uint32_t sizeRequest()
    {
        uint32_t size = 0;
        EXPECT_EQ(effect.GetChunkSize(kElck, &size), AAX_SUCCESS);
        return size;
    }

    // The host must be declared before the effect. Members are destroyed in reverse order, and the
    // effect's destructor still calls the host.
    FakeAcfHost host;
    TestEffect effect;
};

TEST_F(ControlsChunk, IsTheExampleWithVersionMinusOneAndThePaddedName)
{
    ASSERT_EQ(sizeRequest(), 24u);
    ChunkBuffer chunk(24);
    EXPECT_EQ(effect.GetChunk(kElck, chunk.get()), AAX_SUCCESS);
    EXPECT_EQ(chunk.get()->fSize, 24);
    EXPECT_EQ(chunk.get()->fVersion, -1);
    // The array is filled with zeros behind the text, so comparing all 32 bytes also checks the
    // padding of the name field.
    char name[32] = "Complete Controls State";
    EXPECT_EQ(std::memcmp(chunk.get()->fName, name, sizeof name), 0);
    EXPECT_EQ(chunk.data(), kExampleData);
    EXPECT_EQ(chunk.get()->fChunkID, 0xA5A5A5A5u) << "the ID fields are not written";
    EXPECT_EQ(chunk.get()->fManufacturerID, 0xA5A5A5A5u);
}

TEST_F(ControlsChunk, TheDataRequestNeedsASizeRequestAndAnUnchangedSize)
{
    // The buffer is larger than needed on purpose: the effect compares the current size with the
    // requested one, and reports the real 24 in fSize.
    ChunkBuffer chunk(64);
    EXPECT_EQ(effect.GetChunk(kElck, chunk.get()), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(chunk.get()->fSize, 64) << "nothing written";

    sizeRequest();
    effect.UpdateParameterNormalizedValue("0", 0.9, 0);
    EXPECT_EQ(effect.GetChunk(kElck, chunk.get()), AAX_SUCCESS) << "values do not change the size";
    EXPECT_EQ(chunk.get()->fSize, 24);

    // One more parameter means one more record, so the data no longer has the 24 bytes that were
    // announced.
    effect.addFloat("2", 0.0f);
    EXPECT_EQ(effect.GetChunk(kElck, chunk.get()), AAX_ERROR_INCORRECT_CHUNK_SIZE);
}

TEST_F(ControlsChunk, OtherChunkIDsAreNotHandled)
{
    const uint32_t all = AAX_FourCC("All ");
    // Starts at 99 so that the 0 below shows the refusal clears the size.
    uint32_t size = 99;
    EXPECT_EQ(effect.GetChunkSize(all, &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
    ChunkBuffer chunk(24);
    EXPECT_EQ(effect.GetChunk(all, chunk.get()), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(chunk.get()->fVersion, static_cast<int32_t>(0xA5A5A5A5u));
    // The temporary buffer lives until the end of the full expression, so its pointer is good for
    // the duration of the call but must not be kept.
    EXPECT_EQ(effect.SetChunk(all, ChunkBuffer::holding(kExampleData).get()), AAX_ERROR_INVALID_CHUNK_ID);

    bool equal = false;
    EXPECT_EQ(effect.CompareActiveChunk(ChunkBuffer::holding({}, all).get(), &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal) << "another chunk counts as equal";

    uint32_t chunkID = 99;
    EXPECT_EQ(effect.GetChunkIDFromIndex(1, &chunkID), AAX_ERROR_INVALID_CHUNK_INDEX);
    EXPECT_EQ(chunkID, 0u);
}

TEST_F(ControlsChunk, SetChunkRequestsTheStoredValuesOfMatchingTypesOnly)
{
    // The bypass record asks for 1 and is ignored. The other two produce requests in the order of
    // the parameter list.
    const Bytes data = controlsData({nameField("l_MasterBypassID"), int32Value(1), nameField("d_0"),
                                     doubleValue(0.75), nameField("l_1"), int32Value(0)});
    host.calls.clear();
    EXPECT_EQ(effect.SetChunk(kElck, ChunkBuffer::holding(data).get()), AAX_SUCCESS);
    EXPECT_EQ(host.operations(), (Calls{{"automation", 7, "\"0\""},
                                        {"automation", 5, "\"0\", 0.75"},
                                        {"automation", 8, "\"0\""},
                                        {"automation", 7, "\"1\""},
                                        {"automation", 5, "\"1\", 0"},
                                        {"automation", 8, "\"1\""}}))
        << "the bypass is filtered";

    // A double record for the two-state parameter does not apply.
    const Bytes wrongType = controlsData({nameField("d_1"), doubleValue(0.0)});
    host.calls.clear();
    EXPECT_EQ(effect.SetChunk(kElck, ChunkBuffer::holding(wrongType).get()), AAX_SUCCESS);
    EXPECT_TRUE(host.operations().empty());
    // Starts as true so that the answer must be written. The chunk cannot match: "0" has no
    // record, and the one for "1" has the wrong type.
    bool equal = true;
    effect.CompareActiveChunk(ChunkBuffer::holding(wrongType).get(), &equal);
    EXPECT_FALSE(equal);
}

struct CompareCase
{
    const char* description;
    Bytes data;
    bool equal;
};

TEST_F(ControlsChunk, CompareMatchesEveryParameterInSinglePrecision)
{
    // "0" holds 0.3f, "1" holds true.
    ASSERT_EQ(effect.UpdateParameterNormalizedValue("0", 0.3, 0), AAX_SUCCESS);
    // Compared under either precision, NaN differs from any stored value, itself included.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // These hold the name fields of the parameters "0" and "1", not numbers.
    const Bytes zero = nameField("d_0");
    const Bytes one = nameField("l_1");
    // The stored 0.3f is about 0.300000012, so it differs from the double 0.3 until that is
    // narrowed to float as well. A parameter without a record of its own type makes the chunk
    // unequal, while records without a parameter, their order and the bypass have no influence.
    const CompareCase cases[] = {
        {"0.3 as a double", controlsData({zero, doubleValue(0.3), one, int32Value(1)}), true},
        {"extra unknown records",
         controlsData({nameField("d_zz"), doubleValue(5), zero, doubleValue(0.3), nameField("x_junk"), one,
                       int32Value(1)}),
         true},
        {"records in another order", controlsData({one, int32Value(1), zero, doubleValue(0.3)}), true},
        {"a bypass record with another value",
         controlsData(
             {nameField("l_MasterBypassID"), int32Value(1), zero, doubleValue(0.3), one, int32Value(1)}),
         true},
        {"any non-zero integer is true", controlsData({zero, doubleValue(0.3), one, int32Value(-2)}), true},
        {"a missing record", controlsData({zero, doubleValue(0.3)}), false},
        {"a different value", controlsData({zero, doubleValue(0.31), one, int32Value(1)}), false},
        {"false for true", controlsData({zero, doubleValue(0.3), one, int32Value(0)}), false},
        {"a double for the two-state parameter",
         controlsData({zero, doubleValue(0.3), nameField("d_1"), doubleValue(1.0)}), false},
        {"a float record for the continuous one",
         controlsData({nameField("f_0"), floatValue(0.3f), one, int32Value(1)}), false},
        {"NaN never equals", controlsData({zero, doubleValue(nan), one, int32Value(1)}), false},
        {"header only", controlsData({}), false},
        {"wrong header", {1, 1, 1, 0}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        // Starts as the opposite of the expected answer, so a call that writes nothing fails the
        // case.
        bool equal = !c.equal;
        EXPECT_EQ(effect.CompareActiveChunk(ChunkBuffer::holding(c.data).get(), &equal), AAX_SUCCESS);
        EXPECT_EQ(equal, c.equal);
    }
}

TEST(EffectParametersOperations, IndexAndIdentifierQueriesAnswerMissingParameterOutsideTheList)
{
    FakeAcfHost host;
    TestEffect effect;
    effect.Initialize(host.Unknown());
    AAX_CString id("untouched");
    // The valid indexes are 0 to 2, so these are the nearest ones outside on each side.
    for (const int32_t index : {-1, 3})
    {
        EXPECT_EQ(effect.GetParameterIDFromIndex(index, &id), AAX_ERROR_INVALID_PARAMETER_ID);
        EXPECT_EQ(id.StdString(), "");
    }
    int32_t index = 0;
    EXPECT_EQ(effect.GetParameterIndex("nope", &index), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(effect.GetParameterIndex("1", &index), AAX_SUCCESS);
    EXPECT_EQ(index, 2);
    bool automatable = true;
    EXPECT_EQ(effect.GetParameterIsAutomatable("nope", &automatable), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_FALSE(automatable);
    AAX_CString name("untouched");
    EXPECT_EQ(effect.GetParameterName("nope", &name), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(name.StdString(), "");

    // 0x80000000 is 2147483648, one more than an int32 can hold. The request answers in an int32,
    // so it reports an error and leaves the output at 5 instead of giving a negative count.
    effect.ParameterManager().GetParameterByID("0")->SetNumberOfSteps(0x80000000u);
    int32_t steps = 5;
    EXPECT_EQ(effect.GetParameterNumberOfSteps("0", &steps), AAX_ERROR_STEP_COUNT_TOO_LARGE);
    EXPECT_EQ(steps, 5);
    int32_t info = 5;
    // Not implemented, but the output is still set to 0.
    EXPECT_EQ(effect.GetParameterValueInfo("0", 0, &info), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(info, 0);
}

// A parameter pointer no request writes, to tell an untouched output from a written one.
AAX_IParameter* const kUntouchedParameter = reinterpret_cast<AAX_IParameter*>(std::uintptr_t{0x1000});

// The overloads turn an output into text, so that requests with different output types fit into
// one table.
std::string shown(bool value)
{
    return value ? "true" : "false";
}
std::string shown(int32_t value)
{
    return std::to_string(value);
}
std::string shown(double value)
{
    // Gives six decimals, so the table builds its expected texts with the same function.
    return std::to_string(value);
}
std::string shown(const AAX_CString& value)
{
    // The quotes keep an empty string apart from an empty table entry, which means that the
    // request has no output.
    return "\"" + value.StdString() + "\"";
}
std::string shown(AAX_IParameter* value)
{
    // The marker is not a real object, so it has to be recognised before Identifier is called.
    return value == nullptr ? "null" : value == kUntouchedParameter ? "untouched" : value->Identifier();
}

// One parameter request: its answers with a null output (for a parameter that exists and for an
// ID naming none), and with an output for an ID naming none, with what it left in the output.
struct ParameterRequest
{
    const char* name;
    // Makes the request for `id`, its output null unless `output`; `left` shows the output after.
    std::function<AAX_Result(TestEffect&, AAX_CParamID id, bool output, std::string& left)> call;
    std::string leftByMissing; // empty for requests without an output
    std::string leftByFound;   // for parameter "0"
    // The answer for the existing parameter "0" when the output is null.
    AAX_Result nullOutput;
    AAX_Result nullOutputAndMissing;
};

// Output starts at `start`; `ask(effect, id, output)` makes the request.
template <typename Output, typename Ask>
ParameterRequest withOutput(const char* name, Output start, Ask ask, std::string leftByMissing,
                            std::string leftByFound, AAX_Result nullOutput = AAX_ERROR_NULL_OBJECT,
                            AAX_Result nullOutputAndMissing = AAX_ERROR_NULL_OBJECT)
{
    // Start value and request are captured by copy because the returned object outlives this
    // function's arguments.
    return {name,
            [start, ask](TestEffect& effect, AAX_CParamID id, bool output, std::string& left)
            {
                // Each call begins with a fresh copy of the start value, so nothing left by one
                // call can be taken for the result of the next.
                Output value = start;
                // Without an output the request gets a null pointer, and the text then just shows
                // the start value.
                const AAX_Result result = ask(effect, id, output ? &value : nullptr);
                left = shown(value);
                return result;
            },
            leftByMissing,
            leftByFound,
            nullOutput,
            nullOutputAndMissing};
}

template <typename Ask> ParameterRequest withoutOutput(const char* name, Ask ask)
{
    // The text is never written, so it stays empty and matches the empty expectation for a found
    // parameter.
    return {name,
            [ask](TestEffect& effect, AAX_CParamID id, bool, std::string&) { return ask(effect, id); },
            "",
            "",
            AAX_SUCCESS,
            AAX_ERROR_INVALID_PARAMETER_ID};
}

TEST(EffectParametersOperations, ParameterRequestsAnswerANullOutputBeforeAMissingParameterAndThenDoTheirWork)
{
    using E = TestEffect;
    // Captured by reference in one of the requests below, so it has to outlive the table.
    const AAX_CString text("0.5");
    // For a missing parameter, some requests reset their output: automatable to false, the name to
    // empty, the parameter to null and the index to -1. The others leave it as it was. The start
    // values differ from both expected results, or at least from the one that must be written, so
    // the two behaviours can be told apart.
    const ParameterRequest requests[] = {
        withOutput<bool>(
            "GetParameterIsAutomatable", true,
            [](E& e, AAX_CParamID id, bool* out) { return e.GetParameterIsAutomatable(id, out); }, "false",
            "true"),
        withOutput<int32_t>(
            "GetParameterNumberOfSteps", 7,
            [](E& e, AAX_CParamID id, int32_t* out) { return e.GetParameterNumberOfSteps(id, out); }, "7",
            "128"),
        withOutput<AAX_CString>(
            "GetParameterName", AAX_CString("untouched"),
            [](E& e, AAX_CParamID id, AAX_CString* out) { return e.GetParameterName(id, out); }, "\"\"",
            "\"Gain\""),
        withOutput<AAX_CString>(
            "GetParameterNameOfLength", AAX_CString("untouched"),
            [](E& e, AAX_CParamID id, AAX_CString* out) { return e.GetParameterNameOfLength(id, out, 8); },
            "\"untouched\"", "\"Gain\""),
        withOutput<double>(
            "GetParameterDefaultNormalizedValue", 7.0,
            [](E& e, AAX_CParamID id, double* out) { return e.GetParameterDefaultNormalizedValue(id, out); },
            shown(7.0), shown(0.5)),
        withOutput<int32_t>(
            "GetParameterType", 7,
            [](E& e, AAX_CParamID id, int32_t* out) { return e.GetParameterType(id, out); }, "7", "1"),
        withOutput<int32_t>(
            "GetParameterOrientation", 7,
            [](E& e, AAX_CParamID id, int32_t* out) { return e.GetParameterOrientation(id, out); }, "7", "0"),
        withOutput<AAX_IParameter*>(
            "GetParameter", kUntouchedParameter,
            [](E& e, AAX_CParamID id, AAX_IParameter** out) { return e.GetParameter(id, out); }, "null", "0"),
        withOutput<int32_t>(
            "GetParameterIndex", 7,
            [](E& e, AAX_CParamID id, int32_t* out) { return e.GetParameterIndex(id, out); }, "-1", "1"),
        withOutput<AAX_CString>(
            "GetParameterStringFromValue", AAX_CString("untouched"),
            [](E& e, AAX_CParamID id, AAX_CString* out)
            { return e.GetParameterStringFromValue(id, 0.5, out, 8); },
            "\"untouched\"", "\"12\""),
        withOutput<AAX_CString>(
            "GetParameterValueString", AAX_CString("untouched"),
            [](E& e, AAX_CParamID id, AAX_CString* out) { return e.GetParameterValueString(id, out, 8); },
            "\"untouched\"", "\"12\""),
        withOutput<double>(
            "GetParameterNormalizedValue", 7.0,
            [](E& e, AAX_CParamID id, double* out) { return e.GetParameterNormalizedValue(id, out); },
            shown(7.0), shown(0.5)),
        // The text is parsed without an output to take its value.
        withOutput<double>(
            "GetParameterValueFromString", 7.0,
            [&text](E& e, AAX_CParamID id, double* out)
            { return e.GetParameterValueFromString(id, out, text); },
            shown(7.0), shown(0.0), AAX_SUCCESS, AAX_ERROR_INVALID_PARAMETER_ID),
        withoutOutput("SetParameterDefaultNormalizedValue",
                      [](E& e, AAX_CParamID id) { return e.SetParameterDefaultNormalizedValue(id, 0.25); }),
        withoutOutput("SetParameterNormalizedValue",
                      [](E& e, AAX_CParamID id) { return e.SetParameterNormalizedValue(id, 0.25); }),
        withoutOutput("SetParameterNormalizedRelative",
                      [](E& e, AAX_CParamID id) { return e.SetParameterNormalizedRelative(id, 0.25); }),
        withoutOutput("TouchParameter", [](E& e, AAX_CParamID id) { return e.TouchParameter(id); }),
        withoutOutput("ReleaseParameter", [](E& e, AAX_CParamID id) { return e.ReleaseParameter(id); }),
        withoutOutput("UpdateParameterNormalizedValue",
                      [](E& e, AAX_CParamID id) { return e.UpdateParameterNormalizedValue(id, 0.25, 0); }),
        withoutOutput("UpdateParameterNormalizedRelative",
                      [](E& e, AAX_CParamID id) { return e.UpdateParameterNormalizedRelative(id, 0.25); }),
    };

    FakeAcfHost host;
    TestEffect effect;
    ASSERT_EQ(effect.Initialize(host.Unknown()), AAX_SUCCESS);
    for (const auto& request : requests)
    {
        SCOPED_TRACE(request.name);
        const bool hasOutput = !request.leftByMissing.empty();
        host.calls.clear();
        std::string left;
        // The cast gives both entries one type; a bare nullptr would keep the list from having a
        // single element type. A null ID must be answered like an unknown one.
        for (const AAX_CParamID missing : {"nope", static_cast<const char*>(nullptr)})
        {
            SCOPED_TRACE(missing == nullptr ? "a null ID" : missing);
            EXPECT_EQ(request.call(effect, missing, true, left), AAX_ERROR_INVALID_PARAMETER_ID);
            if (hasOutput)
            {
                EXPECT_EQ(left, request.leftByMissing);
                // Both arguments are wrong here, so the answer shows which is checked first. It is
                // the output, except for GetParameterValueFromString, which accepts a null output
                // and so complains about the ID.
                EXPECT_EQ(request.call(effect, missing, false, left), request.nullOutputAndMissing);
            }
        }
        if (hasOutput)
        {
            EXPECT_EQ(request.call(effect, "0", false, left), request.nullOutput);
        }
        // Refused requests must not reach the host, not even to touch a parameter.
        EXPECT_TRUE(host.calls.empty());
    }
    int32_t changes = -1;
    effect.GetNumberOfChanges(&changes);
    EXPECT_EQ(changes, 0) << "no update was applied";

    // Found, each request does its work; the table's writes come after its reads.
    for (const auto& request : requests)
    {
        SCOPED_TRACE(request.name);
        std::string left;
        // Runs on the effect of the first pass. The default value still reads 0.5 because
        // SetParameterDefaultNormalizedValue stands further down the table.
        EXPECT_EQ(request.call(effect, "0", true, left), AAX_SUCCESS);
        EXPECT_EQ(left, request.leftByFound);
    }
}

// Null outputs of the other requests, with the other argument invalid too where it has one: the
// chunk data requests check the chunk ID first, the others the output.
TEST(EffectParametersOperations, NullOutputsOfTheOtherRequestsAreAnsweredInTheirOrder)
{
    // Chunk IDs have four characters, hence the blank at the end.
    const uint32_t all = AAX_FourCC("All ");
    const ChunkBuffer chunk = ChunkBuffer::holding(kExampleData);
    // A pair of entries with a valid and an invalid argument shows the order of the checks. For
    // 'All ' with a null chunk, GetChunk and SetChunk complain about the ID, while GetChunkSize
    // complains about the null output.
    const struct
    {
        const char* request;
        std::function<AAX_Result(TestEffect&)> call;
        AAX_Result answer;
    } cases[] = {
        {"GetNumberOfParameters", [](TestEffect& e) { return e.GetNumberOfParameters(nullptr); },
         AAX_ERROR_NULL_OBJECT},
        {"GetMasterBypassParameter", [](TestEffect& e) { return e.GetMasterBypassParameter(nullptr); },
         AAX_ERROR_NULL_OBJECT},
        {"GetParameterIDFromIndex of a parameter",
         [](TestEffect& e) { return e.GetParameterIDFromIndex(0, nullptr); }, AAX_ERROR_NULL_OBJECT},
        {"GetParameterIDFromIndex past the list",
         [](TestEffect& e) { return e.GetParameterIDFromIndex(9, nullptr); }, AAX_ERROR_NULL_OBJECT},
        {"GetNumberOfChanges", [](TestEffect& e) { return e.GetNumberOfChanges(nullptr); },
         AAX_ERROR_NULL_OBJECT},
        {"GetNumberOfChunks", [](TestEffect& e) { return e.GetNumberOfChunks(nullptr); },
         AAX_ERROR_NULL_OBJECT},
        {"GetChunkIDFromIndex 0", [](TestEffect& e) { return e.GetChunkIDFromIndex(0, nullptr); },
         AAX_ERROR_NULL_OBJECT},
        {"GetChunkIDFromIndex 1", [](TestEffect& e) { return e.GetChunkIDFromIndex(1, nullptr); },
         AAX_ERROR_NULL_OBJECT},
        {"GetChunkSize 'elck'", [](TestEffect& e) { return e.GetChunkSize(kElck, nullptr); },
         AAX_ERROR_NULL_OBJECT},
        {"GetChunkSize 'All '", [all](TestEffect& e) { return e.GetChunkSize(all, nullptr); },
         AAX_ERROR_NULL_OBJECT},
        {"GetChunk 'elck'", [](TestEffect& e) { return e.GetChunk(kElck, nullptr); }, AAX_ERROR_NULL_OBJECT},
        {"GetChunk 'All '", [all](TestEffect& e) { return e.GetChunk(all, nullptr); },
         AAX_ERROR_INVALID_CHUNK_ID},
        {"SetChunk 'elck'", [](TestEffect& e) { return e.SetChunk(kElck, nullptr); }, AAX_ERROR_NULL_OBJECT},
        {"SetChunk 'All '", [all](TestEffect& e) { return e.SetChunk(all, nullptr); },
         AAX_ERROR_INVALID_CHUNK_ID},
        {"CompareActiveChunk without a chunk",
         [](TestEffect& e)
         {
             bool equal = false;
             return e.CompareActiveChunk(nullptr, &equal);
         },
         AAX_ERROR_NULL_OBJECT},
        {"CompareActiveChunk without an answer",
         [&chunk](TestEffect& e) { return e.CompareActiveChunk(chunk.get(), nullptr); },
         AAX_ERROR_NULL_OBJECT},
    };

    FakeAcfHost host;
    TestEffect effect;
    ASSERT_EQ(effect.Initialize(host.Unknown()), AAX_SUCCESS);
    host.calls.clear();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(c.call(effect), c.answer);
    }
    EXPECT_TRUE(host.calls.empty());
}

TEST(EffectParametersOperations, RelativeChangesAreClampedAndAppliedUpdatesAreCounted)
{
    FakeAcfHost host;
    TestEffect effect;
    effect.Initialize(host.Unknown());
    host.calls.clear();
    // 0.5 + 0.7 would be 1.2, so the request carries 1. Entry 1 of the operations is the value,
    // between slots 7 and 8.
    EXPECT_EQ(effect.SetParameterNormalizedRelative("0", 0.7), AAX_SUCCESS);
    EXPECT_EQ(host.operations()[1], (HostCall{"automation", 5, "\"0\", 1"}));
    EXPECT_EQ(effect.SetParameterNormalizedRelative("nope", 0.1), AAX_ERROR_INVALID_PARAMETER_ID);

    // The request above did not change the stored value, so this starts from 0.5 again; -0.3 is
    // clamped to 0. Had the 1 been stored, the result would be 0.2.
    EXPECT_EQ(effect.UpdateParameterNormalizedRelative("0", -0.8), AAX_SUCCESS);
    EXPECT_EQ(effect.UpdateParameterNormalizedValue("1", 0.0, 0), AAX_SUCCESS);
    double value = -1.0;
    effect.GetParameterNormalizedValue("0", &value);
    EXPECT_EQ(value, 0.0);
    int32_t changes = 0;
    effect.GetNumberOfChanges(&changes);
    // Only the two updates count, not the request to the host nor the refused one.
    EXPECT_EQ(changes, 2);
}

// Host threads and the core's threads apply updates at the same time; none may be lost.
TEST(EffectParametersOperations, UpdatesFromSeveralThreadsAreAllCounted)
{
    // Parameters without a host, so that only the effect's and the parameters' own state is
    // shared: two threads on one parameter (the host's and a core's report), one on another.
    TestEffect effect;
    effect.addFloat("a", 0.5f);
    effect.addFloat("b", 0.5f);
    constexpr int perThread = 50000;
    std::vector<std::thread> threads;
    // The ID is captured by copy, as the loop variable changes while the threads run. The effect
    // is shared by reference and outlives them because they are joined below.
    for (const char* id : {"a", "a", "b"})
        threads.emplace_back(
            [&effect, id]
            {
                // Alternates between 0 and 0.5. An update counts even if another thread has just
                // stored the same value, so the total of 150000 does not depend on how the threads
                // interleave.
                for (int i = 0; i < perThread; ++i)
                    effect.UpdateParameterNormalizedValue(id, (i % 2) * 0.5, 0);
            });
    // All threads must have ended before the count is read, or it could miss updates still under
    // way.
    for (auto& thread : threads)
        thread.join();
    int32_t changes = 0;
    effect.GetNumberOfChanges(&changes);
    EXPECT_EQ(changes, 3 * perThread);
}

TEST(EffectParametersOperations, APreviewNotificationSetsThePreviewParameterFromItsFirstWord)
{
    FakeAcfHost host;
    TestEffect effect;
    effect.Initialize(host.Unknown());
    const uint32_t preview = AAX_FourCC("ASPv");
    // 7 and not 1, so that the 1 in the request at the end shows that the word is not passed on as
    // it is.
    const uint32_t on = 7;
    host.calls.clear();
    EXPECT_EQ(effect.NotificationReceived(preview, &on, sizeof on), AAX_SUCCESS);
    // The notification still succeeds; without a parameter of that ID it has no effect.
    EXPECT_TRUE(host.operations().empty()) << "no parameter \"PreviewID\"";

    effect.addBool("PreviewID", false);
    // Cleared after the parameter is added, so that the operations below come from notifications
    // only.
    host.calls.clear();
    // Two bytes are fewer than the four of the word, so the data is not read and the notification
    // is ignored without an error.
    EXPECT_EQ(effect.NotificationReceived(preview, &on, 2), AAX_SUCCESS);
    EXPECT_EQ(effect.NotificationReceived(AAX_FourCC("AXof"), &on, sizeof on), AAX_SUCCESS);
    EXPECT_TRUE(host.operations().empty()) << "too short, or another notification";
    EXPECT_EQ(effect.NotificationReceived(preview, &on, sizeof on), AAX_SUCCESS);
    EXPECT_EQ(host.operations()[1], (HostCall{"automation", 5, "\"PreviewID\", 1"}));
}

} // namespace
