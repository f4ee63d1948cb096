/*
 * Checks how the module-wide host services are created, kept and deleted, how trace and assertion
 * reports travel through them to the host, and how createHostObject gets an object from the host's
 * component factory. Each test drives a fake host that logs the calls it receives and counts the
 * references held on its objects, so a reference left behind shows up as a number.
 * acf::hostServices is global and outlives a test body, so the fixture clears it each time; the
 * creation test leaves it alone and takes a fresh host per case.
 */
#include "FakeAcfHost.h"

#include "aax_support/ACFException.h"
#include "aax_support/HostObjectCreation.h"
#include "aax_support/HostServices.h"
#include "aax_support/acf/AAX_IACFComponentFactory.h"
#include "aax_support/acf/AAX_IACFHostServices.h"
#include "aax_support/acf/AAX_IACFTransport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<HostCall>;

// Every test leaves the module without host services, while the host still exists.
class HostServices : public ::testing::Test
{
protected:
    // GoogleTest calls TearDown before it destroys the fixture's members, so the release still
    // finds a live `host`.
    void TearDown() override { acf::setHostServices(nullptr); }

    FakeAcfHost host;
};

TEST_F(HostServices, FirstStartCreatesThemLaterStartsKeepThemAndNullDeletesThem)
{
    FakeAcfHost& first = host;
    // Destroyed at the end of the body, before TearDown, so the services must hold nothing that
    // belongs to it.
    FakeAcfHost second;

    acf::setHostServices(first.Unknown());
    AAX_VHostServices* services = acf::hostServices;
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(first.hostServices.references, 1);
    EXPECT_EQ(first.factory.references, 0) << "the factory is released after use";
    EXPECT_EQ(first.unknown.references, 0) << "the host unknown is not kept";

    acf::setHostServices(second.Unknown());
    EXPECT_EQ(acf::hostServices, services);
    EXPECT_TRUE(second.calls.empty()) << "a second start does not ask the host";

    // Null is the request to delete. The second null below finds nothing to delete and must leave
    // the pointer null.
    acf::setHostServices(nullptr);
    EXPECT_EQ(acf::hostServices, nullptr);
    EXPECT_TRUE(first.allReleased());

    acf::setHostServices(nullptr);
    EXPECT_EQ(acf::hostServices, nullptr);
}

TEST_F(HostServices, TraceAndAssertionReportsReachTheirHostSlotsWithTheHostsAnswer)
{
    // Nothing is set yet, so the message goes nowhere and the call still reports success; a caller
    // can trace without checking first.
    EXPECT_EQ(acf::traceToHost(1, "nobody listens %d", 1), AAX_SUCCESS);

    // The fake's answer is this base plus the slot number: 104 from slot 4, 103 from slot 3. One
    // value thus shows both which slot ran and that its result came back unchanged.
    host.hostServices.resultBase = 100;
    acf::setHostServices(host.Unknown());
    // Creating the services has already logged calls; without this they would stand in front of
    // the trace.
    host.calls.clear();
    // The host receives one finished text, not a format with arguments. The log shows 0x08000000
    // in decimal, as 134217728.
    EXPECT_EQ(acf::traceToHost(0x08000000, "value %d of %s", 3, "gain"), 104);
    EXPECT_EQ(host.operations(), (Calls{{"host services", 4, "134217728, \"value 3 of gain\""}}));

    host.calls.clear();
    EXPECT_EQ(acf::hostServices->HandleAssertFailure("Chunk.cpp", 12, "size"), 103);
    EXPECT_EQ(host.operations(), (Calls{{"host services", 3, "\"Chunk.cpp\", 12, \"size\""}}));
}

TEST_F(HostServices, ALongMessageIsCutTo511Characters)
{
    acf::setHostServices(host.Unknown());
    host.calls.clear();
    // Passing the text through "%s" keeps the format itself short, so it is the formatted result
    // that gets cut.
    const std::string longText(600, 'x');
    acf::traceToHost(2, "%s", longText.c_str());
    EXPECT_EQ(host.operations(), (Calls{{"host services", 4, "2, \"" + std::string(511, 'x') + "\""}}));
}

TEST_F(HostServices, WithoutAComponentFactoryTheyExistButAnswerMissingObject)
{
    host.unknown.withdraw(IID_IACFComponentFactory);
    acf::setHostServices(host.Unknown());
    ASSERT_NE(acf::hostServices, nullptr);
    // Services without a host object behind them differ from no services at all: the trace fails
    // here, while with a null pointer it returns AAX_SUCCESS.
    EXPECT_EQ(acf::traceToHost(0, "lost"), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(acf::hostServices->HandleAssertFailure("file", 1, "note"), AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE(host.operations().empty());
}

// Creating a host object through the component factory, with a version-2 query for
// "transport v2" standing for any version-2 interface ID.
struct CreationCase
{
    const char* description;
    // Changes the fresh host's answers before the creation is tried.
    std::function<void(FakeAcfHost&)> prepare;
    bool nullUnknown;
    bool askVersion2;
    // Expects an ACFException carrying ACF_E_POINTER; such a case returns nothing, so both flags
    // below must be false with it.
    bool throws;
    bool created;
    bool createdVersion2;
};

// A plain refusal, at whatever step, yields null interfaces and no exception. Only a query that
// reports success yet hands back null throws.
TEST(HostObjectCreation, FactoryQueriesAndTheirFailures)
{
    const auto none = [](FakeAcfHost&) {};
    const auto offerVersion2 = [](FakeAcfHost& host)
    { host.hostServices.answer(IID_IAAXTransportV2, &host.transportV2); };
    const CreationCase cases[] = {
        {"null host unknown", none, true, true, false, false, false},
        {"no component factory", [](FakeAcfHost& host) { host.unknown.withdraw(IID_IACFComponentFactory); },
         false, true, false, false, false},
        {"factory query succeeds without a pointer",
         [](FakeAcfHost& host)
         {
             // The working answer has to go first, so that the null one is the answer the query
             // finds.
             host.unknown.withdraw(IID_IACFComponentFactory);
             host.unknown.answer(IID_IACFComponentFactory, nullptr);
         },
         false, true, true, false, false},
        {"factory cannot make the class", [](FakeAcfHost& host) { host.factory.components.clear(); }, false,
         true, false, false, false},
        {"created, no version 2 asked", offerVersion2, false, false, false, true, false},
        {"created with version 2", offerVersion2, false, true, false, true, true},
        {"created, version 2 refused", none, false, true, false, true, false},
        {"version-2 query succeeds without a pointer",
         [](FakeAcfHost& host) { host.hostServices.answer(IID_IAAXTransportV2, nullptr); }, false, true, true,
         false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        FakeAcfHost host;
        c.prepare(host);
        IACFUnknown* unknown = c.nullUnknown ? nullptr : host.Unknown();
        const acfIID* version2 = c.askVersion2 ? &IID_IAAXTransportV2 : nullptr;
        // Must start with null interfaces: when the call throws, nothing is assigned and the
        // checks below read these initial values.
        acf::HostObjectInterfaces interfaces;
        if (c.throws)
        {
            try
            {
                acf::createHostObject(unknown, AAXCompatibleID_ACFHostServices, IID_IAAXHostServices,
                                      version2);
                ADD_FAILURE() << "no exception";
            }
            catch (const ACFException& error)
            {
                EXPECT_EQ(error.Result(), ACF_E_POINTER);
            }
        }
        else
        {
            interfaces = acf::createHostObject(unknown, AAXCompatibleID_ACFHostServices, IID_IAAXHostServices,
                                               version2);
        }
        EXPECT_EQ(interfaces.interface, c.created ? &host.hostServices : nullptr);
        EXPECT_EQ(interfaces.interfaceV2, c.createdVersion2 ? &host.transportV2 : nullptr);
        EXPECT_EQ(host.factory.references, 0) << "the factory is always released";
        // When the version-2 query throws, the object has already been made; a count of 0 then
        // shows that its first interface was released on the way out.
        EXPECT_EQ(host.hostServices.references, c.created ? 1 : 0);
        EXPECT_EQ(host.transportV2.references, c.createdVersion2 ? 1 : 0);
        if (c.created)
        {
            // One creation call, even when version 2 is asked for: the second interface comes from
            // a query on the object already made.
            const Calls made = host.operations("factory");
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0].arguments, "{88882C2D-EBBC-42EF-C0AB}, null, {96D42C2D-EBBC-41EF-B0AB}")
                << "class ID, no outer unknown, interface ID";
        }
    }
}

} // namespace
