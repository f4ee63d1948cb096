/*
 * Plays the host side of a plug-in interface with plain functions in arrays, so that a virtual
 * call on a cast object pointer lands at the array position the caller was compiled for. The
 * entries take the object as first argument, append a record to the call list shared through its
 * host pointer, then answer from that object's lists or its resultBase. The FakeAcfHost
 * constructor binds table, host and name, which must happen before an entry can run. Reference
 * counts start at 0, so a balanced run ends at 0 again.
 */
#include "FakeAcfHost.h"

#include "aax_support/acf/AAX_IACFAutomationDelegate.h"
#include "aax_support/acf/AAX_IACFComponentFactory.h"
#include "aax_support/acf/AAX_IACFController.h"
#include "aax_support/acf/AAX_IACFHostServices.h"
#include "aax_support/acf/AAX_IACFTransport.h"

#include <algorithm>
#include <cstdio>

namespace
{

using Entry = FakeHostObject::Entry;
using Self = FakeHostObject*;

// Functions of different signatures fit in one array only after this cast. It drops the signature,
// so the compiler no longer checks that the parameters match what the caller passes at that slot.
template <typename Function> Entry entry(Function* function)
{
    return reinterpret_cast<Entry>(function);
}

void log(Self self, int slot, std::string arguments)
{
    self->host->calls.push_back({self->name, slot, std::move(arguments)});
}

// Zero is split off because 0 + slot would turn the default answer into a nonzero code. With
// resultBase 1000, slot 7 answers 1007.
acfRESULT answerOf(Self self, int slot)
{
    return self->resultBase == 0 ? 0 : self->resultBase + slot;
}

// Prints two of the trailing Data4 bytes and leaves out the rest, so IDs that differ only after
// them look alike in the log. The text has 25 characters and fits the buffer with its terminator.
std::string describeIID(const acfIID& iid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X}", static_cast<unsigned>(iid.Data1),
                  static_cast<unsigned>(iid.Data2), static_cast<unsigned>(iid.Data3), iid.Data4[0],
                  iid.Data4[1]);
    return text;
}

// The first match wins, so a second answer for the same ID is never reached. The comparison uses
// the full ID, not the shortened text that is logged.
acfRESULT queryInterface(Self self, const acfIID& iid, void** interfaceOut)
{
    log(self, 0, describeIID(iid));
    for (const auto& answer : self->answers)
    {
        if (answer.iid == iid)
        {
            *interfaceOut = answer.object;
            if (answer.object != nullptr)
            {
                // The count belongs to the object handed out: querying the unknown for the
                // controller raises controller.references and leaves unknown.references as it was.
                ++answer.object->references;
            }
            return ACF_OK;
        }
    }
    *interfaceOut = nullptr;
    return ACF_E_NOINTERFACE;
}

acfUInt32 addRef(Self self)
{
    log(self, 1, "");
    return static_cast<acfUInt32>(++self->references);
}

// Nothing is destroyed at 0, because the objects are members of FakeAcfHost. One release too many
// gives -1, which the cast returns as the largest acfUInt32 and allReleased reports as unbalanced.
acfUInt32 release(Self self)
{
    log(self, 2, "");
    return static_cast<acfUInt32>(--self->references);
}

// One function is generated per slot and signature. Pointer arguments are logged but never written
// through, so an output variable keeps the value the test gave it.
template <int Slot, typename... Args> acfRESULT operation(Self self, Args... args)
{
    log(self, Slot, describeArguments(args...));
    return answerOf(self, Slot);
}

// The payload is kept: the caller's buffer does not outlive the call.
acfRESULT postPacket(Self self, uint32_t fieldIndex, const void* payload, uint32_t size)
{
    log(self, 12, describeArguments(fieldIndex, payload, size));
    const auto* bytes = static_cast<const unsigned char*>(payload);
    // The log holds the payload's address, not its contents, so the bytes are copied here. A size
    // of 0 still adds an empty packet, which keeps one packet per call.
    self->host->packets.emplace_back(bytes, bytes + size);
    return answerOf(self, 12);
}

// Class ID and interface ID must both match; a known class asked for another interface fails like
// an unknown class. The outer object is only logged.
acfRESULT createComponent(Self self, const acfCLSID& clsid, IACFUnknown* outer, const acfIID& iid,
                          void** componentOut)
{
    log(self, 3, describeIID(clsid) + ", " + describeArguments(outer) + ", " + describeIID(iid));
    for (const auto& component : self->components)
    {
        if (component.clsid == clsid && component.iid == iid)
        {
            *componentOut = component.object;
            ++component.object->references;
            return ACF_OK;
        }
    }
    *componentOut = nullptr;
    return ACF_E_NOINTERFACE;
}

const Entry kUnknownTable[] = {entry(&queryInterface), entry(&addRef), entry(&release)};

const Entry kFactoryTable[] = {entry(&queryInterface), entry(&addRef), entry(&release),
                               entry(&createComponent)};

// The number in operation<N, ...> repeats the entry's array index and has to move with it;
// otherwise the log names a different slot from the one called.
const Entry kHostServicesTable[] = {
    entry(&queryInterface),                                  // 0
    entry(&addRef),                                          // 1
    entry(&release),                                         // 2
    entry(&operation<3, const char*, int32_t, const char*>), // assertion report
    entry(&operation<4, int32_t, const char*>),              // trace
};

// Version 2 extends version 1, so both objects carry the whole table.
const Entry kControllerTable[] = {
    entry(&queryInterface),                                 // 0
    entry(&addRef),                                         // 1
    entry(&release),                                        // 2
    entry(&operation<3, void*>),                            // effect ID
    entry(&operation<4, float*>),                           // sample rate
    entry(&operation<5, int32_t*>),                         // input stem format
    entry(&operation<6, int32_t*>),                         // output stem format
    entry(&operation<7, int32_t*>),                         // signal latency
    entry(&operation<8, int32_t, int32_t*>),                // cycle count
    entry(&operation<9, int64_t*>),                         // TOD location
    entry(&operation<10, int32_t>),                         // set signal latency
    entry(&operation<11, int32_t*, int32_t*, int32_t>),     // set cycle count
    entry(&postPacket),                                     // 12
    entry(&operation<13, uint32_t, float*>),                // current meter value
    entry(&operation<14, uint32_t, float*>),                // meter peak value
    entry(&operation<15, uint32_t>),                        // clear meter peak
    entry(&operation<16, uint32_t, bool*>),                 // meter clipped
    entry(&operation<17, uint32_t>),                        // clear meter clipped
    entry(&operation<18, uint32_t*>),                       // meter count
    entry(&operation<19, uint32_t*, void*>),                // next MIDI packet
    entry(&operation<20, uint32_t, const void*, uint32_t>), // notification with data
    entry(&operation<21, uint32_t>),                        // notification without data
    entry(&operation<22, int64_t*>),                        // hybrid signal latency
    entry(&operation<23, uint32_t*>),                       // automation timestamp
};

// Both transport objects use this table, so only the logged object name tells them apart. Slot 13
// called on the version 1 object would still answer, but under the name "transport".
const Entry kTransportTable[] = {
    entry(&queryInterface),                                       // 0
    entry(&addRef),                                               // 1
    entry(&release),                                              // 2
    entry(&operation<3, double*>),                                // tempo
    entry(&operation<4, int32_t*, int32_t*>),                     // meter
    entry(&operation<5, bool*>),                                  // playing
    entry(&operation<6, int64_t*>),                               // tick position
    entry(&operation<7, bool*, int64_t*, int64_t*>),              // loop position
    entry(&operation<8, int64_t*>),                               // native sample location
    entry(&operation<9, int64_t*, int64_t>),                      // custom tick position
    entry(&operation<10, int32_t*, int32_t*, int64_t*, int64_t>), // bar and beat
    entry(&operation<11, uint32_t*>),                             // ticks per quarter
    entry(&operation<12, uint32_t*>),                             // ticks per beat
    entry(&operation<13, int64_t*>),                              // selection start
    entry(&operation<14, int32_t*, int32_t*>),                    // time code
    entry(&operation<15, int32_t*, int64_t*>),                    // feet and frames
    entry(&operation<16, int32_t*>),                              // metronome
};

// Slots 5 and 6 share a signature, so swapping them would compile; the template number is what
// separates their log records.
const Entry kAutomationTable[] = {
    entry(&queryInterface),                    // 0
    entry(&addRef),                            // 1
    entry(&release),                           // 2
    entry(&operation<3, const char*>),         // register
    entry(&operation<4, const char*>),         // unregister
    entry(&operation<5, const char*, double>), // set-value request
    entry(&operation<6, const char*, double>), // current value
    entry(&operation<7, const char*>),         // touch
    entry(&operation<8, const char*>),         // release
    entry(&operation<9, const char*, bool*>),  // touch state
};

// The name ends up in HostCall::object and is what operations(object) compares, so tests have to
// spell it exactly as the constructor does.
void setUp(FakeHostObject& object, FakeAcfHost* host, const Entry* table, const char* name)
{
    object.table = table;
    object.host = host;
    object.name = name;
}

} // namespace

// Removes all answers for the ID, duplicates included. References handed out earlier stay counted
// and still have to be released.
void FakeHostObject::withdraw(const acfIID& iid)
{
    answers.erase(
        std::remove_if(answers.begin(), answers.end(), [&](const Answer& a) { return a.iid == iid; }),
        answers.end());
}

FakeAcfHost::FakeAcfHost()
{
    setUp(unknown, this, kUnknownTable, "unknown");
    setUp(controller, this, kControllerTable, "controller");
    setUp(controllerV2, this, kControllerTable, "controller v2");
    setUp(transport, this, kTransportTable, "transport");
    setUp(transportV2, this, kTransportTable, "transport v2");
    setUp(automation, this, kAutomationTable, "automation");
    setUp(factory, this, kFactoryTable, "factory");
    setUp(hostServices, this, kHostServicesTable, "host services");

    unknown.answer(IID_IAAXControllerV1, &controller);
    unknown.answer(IID_IAAXControllerV2, &controllerV2);
    unknown.answer(IID_IAAXTransportV1, &transport);
    unknown.answer(IID_IAAXTransportV2, &transportV2);
    unknown.answer(IID_IAAXAutomationDelegateV1, &automation);
    unknown.answer(IID_IACFComponentFactory, &factory);
    // Host services are reachable through the factory alone: the unknown has no answer for their
    // ID.
    factory.components.push_back({AAXCompatibleID_ACFHostServices, IID_IAAXHostServices, &hostServices});
}

std::vector<HostCall> FakeAcfHost::operations(const std::string& object) const
{
    std::vector<HostCall> result;
    for (const auto& call : calls)
        if (call.slot >= 3 && call.object == object)
        {
            result.push_back(call);
        }
    return result;
}

std::vector<HostCall> FakeAcfHost::operations() const
{
    std::vector<HostCall> result;
    for (const auto& call : calls)
        if (call.slot >= 3)
        {
            result.push_back(call);
        }
    return result;
}

std::vector<std::string> FakeAcfHost::releases() const
{
    std::vector<std::string> result;
    for (const auto& call : calls)
        if (call.slot == 2)
        {
            result.push_back(call.object);
        }
    return result;
}

// Reads the counts and not the log, so it still works after a test has cleared calls. Comparing
// with 0 catches a reference that was kept as well as one released too often.
bool FakeAcfHost::allReleased() const
{
    for (const FakeHostObject* object : {&unknown, &controller, &controllerV2, &transport, &transportV2,
                                         &automation, &factory, &hostServices})
    {
        if (object->references != 0)
        {
            return false;
        }
    }
    return true;
}
