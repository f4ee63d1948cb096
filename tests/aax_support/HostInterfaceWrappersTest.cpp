/*
 * Runs the controller, transport and automation wrappers against a fake host and checks which host
 * object, slot and arguments a wrapper call ends in. The table functions describe one call per
 * row; runTable builds a wrapper, plays the rows and compares the fake's log and result with what
 * the row expects. The forwarding tests repeat this for the host variants in kOffers, each on a
 * fresh host that offerOnly has stripped down. Wrappers have to be destroyed before allReleased is
 * asked, since they hold their interface references until then.
 */
#include "FakeAcfHost.h"

#include "aax_support/AAX_VAutomationDelegate.h"
#include "aax_support/AAX_VController.h"
#include "aax_support/AAX_VTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<HostCall>;

// One wrapper operation: how the test calls it, and the host object, slot and arguments it must
// reach. The host objects answer 1000 + slot, so the result shows which entry answered.
template <class Wrapper> struct Forwarding
{
    const char* operation;
    // The lambdas capture the Arguments object by reference, so it has to outlive the table.
    std::function<AAX_Result(Wrapper&)> call;
    const char* object;
    int slot;
    // Built with the same describeArguments the fake uses, so pointers compare as equal address
    // texts and integers print alike whatever their width.
    std::string arguments;
};

// Distinct values and addresses for every argument.
struct Arguments
{
    float floatValue = 0;
    // Two variables of the same type let a row with two such pointers show when the wrapper swaps
    // them.
    int32_t int32A = 0, int32B = 0;
    int64_t int64A = 0, int64B = 0;
    uint32_t uint32Value = 0;
    bool boolValue = false;
    double doubleValue = 0;
    char bytes[4] = {};
};

// Covers slots 3 to 23 once each: 3 to 19 on the version 1 object, 20 to 23 on version 2. In the
// expected texts a.bytes decays to char*, for which the template overload of describeArgument is a
// better match than the const char* one, so it prints as an address, just as the fake prints its
// void* parameter.
std::vector<Forwarding<AAX_VController>> controllerTable(Arguments& a)
{
    using C = AAX_VController;
    return {
        {"GetEffectID", [&](C& c) { return c.GetEffectID(a.bytes); }, "controller", 3,
         describeArguments(a.bytes)},
        {"GetSampleRate", [&](C& c) { return c.GetSampleRate(&a.floatValue); }, "controller", 4,
         describeArguments(&a.floatValue)},
        {"GetInputStemFormat", [&](C& c) { return c.GetInputStemFormat(&a.int32A); }, "controller", 5,
         describeArguments(&a.int32A)},
        {"GetOutputStemFormat", [&](C& c) { return c.GetOutputStemFormat(&a.int32B); }, "controller", 6,
         describeArguments(&a.int32B)},
        {"GetSignalLatency", [&](C& c) { return c.GetSignalLatency(&a.int32A); }, "controller", 7,
         describeArguments(&a.int32A)},
        {"GetCycleCount", [&](C& c) { return c.GetCycleCount(-5, &a.int32B); }, "controller", 8,
         describeArguments(-5, &a.int32B)},
        {"GetTODLocation", [&](C& c) { return c.GetTODLocation(&a.int64A); }, "controller", 9,
         describeArguments(&a.int64A)},
        {"SetSignalLatency", [&](C& c) { return c.SetSignalLatency(64); }, "controller", 10, "64"},
        {"SetCycleCount", [&](C& c) { return c.SetCycleCount(&a.int32A, &a.int32B, 3); }, "controller", 11,
         describeArguments(&a.int32A, &a.int32B, 3)},
        {"PostPacket", [&](C& c) { return c.PostPacket(7, a.bytes, 2); }, "controller", 12,
         describeArguments(7, a.bytes, 2)},
        {"SendNotification", [&](C& c) { return c.SendNotification(0x41584F66, a.bytes, 4); },
         "controller v2", 20, describeArguments(0x41584F66, a.bytes, 4)},
        {"GetCurrentMeterValue", [&](C& c) { return c.GetCurrentMeterValue(11, &a.floatValue); },
         "controller", 13, describeArguments(11, &a.floatValue)},
        {"GetMeterPeakValue", [&](C& c) { return c.GetMeterPeakValue(12, &a.floatValue); }, "controller", 14,
         describeArguments(12, &a.floatValue)},
        {"ClearMeterPeakValue", [&](C& c) { return c.ClearMeterPeakValue(13); }, "controller", 15, "13"},
        {"GetMeterCount", [&](C& c) { return c.GetMeterCount(&a.uint32Value); }, "controller", 18,
         describeArguments(&a.uint32Value)},
        {"GetMeterClipped", [&](C& c) { return c.GetMeterClipped(14, &a.boolValue); }, "controller", 16,
         describeArguments(14, &a.boolValue)},
        {"ClearMeterClipped", [&](C& c) { return c.ClearMeterClipped(15); }, "controller", 17, "15"},
        {"GetNextMIDIPacket", [&](C& c) { return c.GetNextMIDIPacket(&a.uint32Value, a.bytes); },
         "controller", 19, describeArguments(&a.uint32Value, a.bytes)},
        {"SendNotificationWithoutData", [&](C& c) { return c.SendNotificationWithoutData(0x41584F78); },
         "controller v2", 21, describeArguments(0x41584F78)},
        {"GetHybridSignalLatency", [&](C& c) { return c.GetHybridSignalLatency(&a.int64B); }, "controller v2",
         22, describeArguments(&a.int64B)},
        {"GetCurrentAutomationTimestamp",
         [&](C& c) { return c.GetCurrentAutomationTimestamp(&a.uint32Value); }, "controller v2", 23,
         describeArguments(&a.uint32Value)},
    };
}

// Slots 3 to 12 belong to version 1 and 13 to 16 to version 2. The literals 123456789012 and
// -98765432101 do not fit in 32 bits, so a wrapper that narrowed them would log a different
// number.
std::vector<Forwarding<AAX_VTransport>> transportTable(Arguments& a)
{
    using T = AAX_VTransport;
    return {
        {"GetCurrentTempo", [&](T& t) { return t.GetCurrentTempo(&a.doubleValue); }, "transport", 3,
         describeArguments(&a.doubleValue)},
        {"GetCurrentMeter", [&](T& t) { return t.GetCurrentMeter(&a.int32A, &a.int32B); }, "transport", 4,
         describeArguments(&a.int32A, &a.int32B)},
        {"IsTransportPlaying", [&](T& t) { return t.IsTransportPlaying(&a.boolValue); }, "transport", 5,
         describeArguments(&a.boolValue)},
        {"GetCurrentTickPosition", [&](T& t) { return t.GetCurrentTickPosition(&a.int64A); }, "transport", 6,
         describeArguments(&a.int64A)},
        {"GetCurrentLoopPosition",
         [&](T& t) { return t.GetCurrentLoopPosition(&a.boolValue, &a.int64A, &a.int64B); }, "transport", 7,
         describeArguments(&a.boolValue, &a.int64A, &a.int64B)},
        {"GetCurrentNativeSampleLocation", [&](T& t) { return t.GetCurrentNativeSampleLocation(&a.int64B); },
         "transport", 8, describeArguments(&a.int64B)},
        {"GetCustomTickPosition", [&](T& t) { return t.GetCustomTickPosition(&a.int64A, 123456789012LL); },
         "transport", 9, describeArguments(&a.int64A, 123456789012LL)},
        {"GetBarBeatPosition",
         [&](T& t) { return t.GetBarBeatPosition(&a.int32A, &a.int32B, &a.int64A, -98765432101LL); },
         "transport", 10, describeArguments(&a.int32A, &a.int32B, &a.int64A, -98765432101LL)},
        {"GetTicksPerQuarter", [&](T& t) { return t.GetTicksPerQuarter(&a.uint32Value); }, "transport", 11,
         describeArguments(&a.uint32Value)},
        {"GetCurrentTicksPerBeat", [&](T& t) { return t.GetCurrentTicksPerBeat(&a.uint32Value); },
         "transport", 12, describeArguments(&a.uint32Value)},
        {"GetTimelineSelectionStartPosition",
         [&](T& t) { return t.GetTimelineSelectionStartPosition(&a.int64A); }, "transport v2", 13,
         describeArguments(&a.int64A)},
        {"GetTimeCodeInfo", [&](T& t) { return t.GetTimeCodeInfo(&a.int32A, &a.int32B); }, "transport v2", 14,
         describeArguments(&a.int32A, &a.int32B)},
        {"GetFeetFramesInfo", [&](T& t) { return t.GetFeetFramesInfo(&a.int32A, &a.int64B); }, "transport v2",
         15, describeArguments(&a.int32A, &a.int64B)},
        {"IsMetronomeEnabled", [&](T& t) { return t.IsMetronomeEnabled(&a.int32B); }, "transport v2", 16,
         describeArguments(&a.int32B)},
    };
}

// Each row has its own parameter ID, so a mixed-up call shows in the text. The values 0.25 and
// 0.125 are exact in binary and print unchanged at 17 digits.
std::vector<Forwarding<AAX_VAutomationDelegate>> automationTable(Arguments& a)
{
    using D = AAX_VAutomationDelegate;
    return {
        {"RegisterParameter", [](D& d) { return d.RegisterParameter("0"); }, "automation", 3, "\"0\""},
        {"UnregisterParameter", [](D& d) { return d.UnregisterParameter("1"); }, "automation", 4, "\"1\""},
        {"PostSetValueRequest", [](D& d) { return d.PostSetValueRequest("2", 0.25); }, "automation", 5,
         "\"2\", 0.25"},
        {"PostCurrentValue", [](D& d) { return d.PostCurrentValue("3", 0.125); }, "automation", 6,
         "\"3\", 0.125"},
        {"PostTouchRequest", [](D& d) { return d.PostTouchRequest("4"); }, "automation", 7, "\"4\""},
        {"PostReleaseRequest", [](D& d) { return d.PostReleaseRequest("5"); }, "automation", 8, "\"5\""},
        {"GetTouchState", [&](D& d) { return d.GetTouchState("6", &a.boolValue); }, "automation", 9,
         "\"6\", " + describeArguments(&a.boolValue)},
    };
}

bool isVersion2(const std::string& object)
{
    // The length test comes first because size() - 3 would wrap around for a shorter name and make
    // compare throw. For "controller v2" the last three characters, " v2", are compared.
    return object.size() > 3 && object.compare(object.size() - 3, 3, " v2") == 0;
}

// Builds the wrapper over the host as it is (or over null) and runs every row: a row whose host
// object the host offers must reach its slot with its arguments and return the host's answer;
// otherwise it must call nothing and answer -20004, or -20009 for a version-2 operation.
template <class Wrapper>
void runTable(FakeAcfHost& host, bool nullUnknown, std::vector<Forwarding<Wrapper>> table,
              const std::vector<std::string>& offered)
{
    for (FakeHostObject* object :
         {&host.controller, &host.controllerV2, &host.transport, &host.transportV2, &host.automation})
        object->resultBase = 1000;
    // Building the wrapper already queries the host; clearing the log at the start of each row
    // keeps those queries out of the comparison.
    Wrapper wrapper(nullUnknown ? nullptr : host.Unknown());
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.operation);
        host.calls.clear();
        // Presence is taken from the offered list and not from the host, so the caller must pass a
        // list that matches what the host really answers, and an empty one with a null unknown.
        const bool present = std::find(offered.begin(), offered.end(), row.object) != offered.end();
        const AAX_Result result = row.call(wrapper);
        if (present)
        {
            EXPECT_EQ(result, 1000 + row.slot);
            // Comparing the whole log demands exactly one call: an extra query, reference change
            // or second forward fails the row even if the result is right.
            EXPECT_EQ(host.calls, (Calls{{row.object, row.slot, row.arguments}}));
        }
        else
        {
            EXPECT_EQ(result, isVersion2(row.object) ? AAX_ERROR_UNIMPLEMENTED : AAX_ERROR_NULL_OBJECT);
            // Both controller objects carry the full table, so a version 2 operation wrongly sent
            // to the version 1 object would get an answer. The empty log rules that out.
            EXPECT_TRUE(host.calls.empty());
        }
    }
}

// Which host interfaces a host offers, by the names of the fake's objects.
struct Offer
{
    const char* description;
    bool nullUnknown;
    std::vector<std::string> offered;
};

// With version 1 only, GetSignalLatency expects 1007 from slot 7 while GetHybridSignalLatency
// expects -20009. With version 2 only, the automation rows expect -20004, as that interface has no
// second version here. A null unknown and a host offering nothing expect the same answers, but in
// the second case the queries are made and refused.
const Offer kOffers[] = {
    {"everything", false, {"controller", "controller v2", "transport", "transport v2", "automation"}},
    {"null host unknown", true, {}},
    {"nothing", false, {}},
    {"version 1 only", false, {"controller", "transport", "automation"}},
    {"version 2 only", false, {"controller v2", "transport v2"}},
};

// Works by taking away from the full set the constructor installs, so it needs a fresh host and
// cannot restore an interface. The component factory is not in the list and stays available.
void offerOnly(FakeAcfHost& host, const Offer& offer)
{
    const std::pair<const char*, acfIID> ids[] = {
        {"controller", IID_IAAXControllerV1},         {"controller v2", IID_IAAXControllerV2},
        {"transport", IID_IAAXTransportV1},           {"transport v2", IID_IAAXTransportV2},
        {"automation", IID_IAAXAutomationDelegateV1},
    };
    for (const auto& [name, iid] : ids)
        if (std::find(offer.offered.begin(), offer.offered.end(), name) == offer.offered.end())
        {
            host.unknown.withdraw(iid);
        }
}

TEST(HostInterfaceWrappers, ControllerForwardsEachOperationToItsHostSlotOrAnswersTheMissingVersion)
{
    for (const auto& offer : kOffers)
    {
        SCOPED_TRACE(offer.description);
        // A new host per variant, because withdrawn answers do not come back.
        FakeAcfHost host;
        offerOnly(host, offer);
        Arguments arguments;
        runTable(host, offer.nullUnknown, controllerTable(arguments), offer.offered);
        // The wrapper was local to runTable and is gone by now, so a count other than 0 is a real
        // imbalance.
        EXPECT_TRUE(host.allReleased());
    }
}

TEST(HostInterfaceWrappers, TransportForwardsEachOperationToItsHostSlotOrAnswersTheMissingVersion)
{
    for (const auto& offer : kOffers)
    {
        SCOPED_TRACE(offer.description);
        FakeAcfHost host;
        offerOnly(host, offer);
        Arguments arguments;
        runTable(host, offer.nullUnknown, transportTable(arguments), offer.offered);
        EXPECT_TRUE(host.allReleased());
    }
}

// Automation is offered in two of the five variants; in the other three all seven rows expect
// AAX_ERROR_NULL_OBJECT.
TEST(HostInterfaceWrappers, AutomationDelegateForwardsEachOperationToItsHostSlotOrAnswersMissingObject)
{
    for (const auto& offer : kOffers)
    {
        SCOPED_TRACE(offer.description);
        FakeAcfHost host;
        offerOnly(host, offer);
        Arguments arguments;
        runTable(host, offer.nullUnknown, automationTable(arguments), offer.offered);
        EXPECT_TRUE(host.allReleased());
    }
}

TEST(HostInterfaceWrappers, WithoutVersion2TheHybridLatencyReadsAsZero)
{
    FakeAcfHost host;
    host.unknown.withdraw(IID_IAAXControllerV2);
    // The cast gives both elements the same type, which the braced list needs to deduce its
    // element type. Both cases lack version 2: one has no host at all, the other refuses the ID.
    for (IACFUnknown* unknown : {static_cast<IACFUnknown*>(nullptr), host.Unknown()})
    {
        AAX_VController controller(unknown);
        // Starts at -1 so that a written 0 can be told from a variable left untouched.
        int64_t latency = -1;
        EXPECT_EQ(controller.GetHybridSignalLatency(&latency), AAX_ERROR_UNIMPLEMENTED);
        EXPECT_EQ(latency, 0);
    }
}

TEST(HostInterfaceWrappers, QueryVersion1ThenVersion2AndReleaseVersion2FirstExactlyOnce)
{
    FakeAcfHost host;
    {
        AAX_VController controller(host.Unknown());
        AAX_VTransport transport(host.Unknown());
        AAX_VAutomationDelegate automation(host.Unknown());
        // The first four log entries are the controller's two queries, then the transport's two.
        // The automation query comes later and is not compared.
        const std::vector<std::string> queried = {host.calls[0].arguments, host.calls[1].arguments,
                                                  host.calls[2].arguments, host.calls[3].arguments};
        // The IDs are spelled out instead of taken from the IID constants, so a changed constant
        // fails here, at least in the part that describeIID prints.
        EXPECT_EQ(queried,
                  (std::vector<std::string>{"{9D5E3E3D-52DC-5EFB-2018}", "{4C59AA0E-D7C0-4205-8B6C}",
                                            "{5CEE4EF4-6337-4359-B63B}", "{203CBD9F-982C-4FE6-A827}"}));
        EXPECT_TRUE(host.releases().empty());
        EXPECT_EQ(host.unknown.references, 0) << "the host unknown is not kept";
    }
    // The block's end destroys the wrappers in reverse order of construction, and within a wrapper
    // version 2 has to go before version 1. The exact list also fails on a repeated release or one
    // on the host unknown.
    EXPECT_EQ(host.releases(), (std::vector<std::string>{"automation", "transport v2", "transport",
                                                         "controller v2", "controller"}));
    EXPECT_TRUE(host.allReleased());
}

} // namespace
