/*
 * Exercises a parameter manager: taking ownership of parameters, finding them by position or
 * identifier, and tying them to an automation delegate. The fixture builds float parameters,
 * releases them into the manager and reads the effects back from lookups and from the delegate's
 * recorded calls. A parameter is registered when it is added, provided that Initialize came first.
 * Deletion, by RemoveAllParameters or by the manager's destructor, shows up as an unregister call
 * from each attached parameter.
 */
#include "FakeDisplayDelegate.h"
#include "RecordingAutomationDelegate.h"

#include "aax_support/AAX_CLinearTaperNoRounding.h"
#include "aax_support/AAX_CParameter.h"
#include "aax_support/AAX_CParameterManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<AutomationCall>;

std::unique_ptr<AAX_CParameter<float>> makeParameter(const char* id)
{
    return std::make_unique<AAX_CParameter<float>>(id, AAX_CString(id), 0.0f,
                                                   AAX_CLinearTaperNoRounding<float, -1>(0.0f, 1.0f),
                                                   FakeDisplayDelegate(), true);
}

class ParameterManager : public ::testing::Test
{
protected:
    // Adds and hands ownership over; the pointer stays readable for the test.
    AAX_IParameter* add(const char* id)
    {
        // The raw pointer is taken before release() gives up ownership. A refused parameter, such
        // as one with an identifier already in use, would leak here because nobody would delete
        // it.
        auto param = makeParameter(id);
        AAX_IParameter* raw = param.get();
        manager.AddParameter(param.release());
        return raw;
    }

    // Declared before the manager and so destroyed after it: parameters the manager still holds at
    // that point unregister from this delegate.
    RecordingAutomationDelegate automation;
    AAX_CParameterManager manager;
};

TEST_F(ParameterManager, AddsInOrderAndAttachesEachParameter)
{
    manager.Initialize(&automation);
    AAX_IParameter* bypass = add("MasterBypassID");
    AAX_IParameter* first = add("0");
    AAX_IParameter* second = add("1");
    EXPECT_EQ(manager.NumParameters(), 3);
    EXPECT_EQ(automation.calls,
              (Calls{{"register", "MasterBypassID"}, {"register", "0"}, {"register", "1"}}));

    EXPECT_EQ(manager.GetParameter(0), bypass);
    EXPECT_EQ(manager.GetParameter(1), first);
    EXPECT_EQ(manager.GetParameter(2), second);
    EXPECT_EQ(manager.GetParameter(-1), nullptr);
    EXPECT_EQ(manager.GetParameter(3), nullptr);
    EXPECT_EQ(manager.GetParameterIndex("MasterBypassID"), 0);
    EXPECT_EQ(manager.GetParameterIndex("0"), 1);
    EXPECT_EQ(manager.GetParameterIndex("1"), 2);
    EXPECT_EQ(manager.GetParameterByID("1"), second);
}

TEST_F(ParameterManager, LooksUpOnlyTheExactIdentifier)
{
    add("MasterBypassID");
    add("1");
    add("10");
    struct Case
    {
        const char* id;
        int32_t index;
    };
    // A prefix such as "Master" and a longer text such as "100" beside the stored "10" both miss,
    // so the whole identifier has to match. Empty and null identifiers are valid questions that
    // answer -1.
    const Case cases[] = {
        {"MasterBypassID", 0},   {"1", 1},    {"10", 2}, {"Master", -1},
        {"MasterBypassIDX", -1}, {"100", -1}, {"", -1},  {nullptr, -1},
    };
    for (const auto& c : cases)
    {
        const char* label = c.id != nullptr ? c.id : "(null)";
        EXPECT_EQ(manager.GetParameterIndex(c.id), c.index) << label;
        // A miss gives null, and a hit gives the same object as going through the index.
        EXPECT_EQ(manager.GetParameterByID(c.id), c.index < 0 ? nullptr : manager.GetParameter(c.index))
            << label;
    }
}

TEST_F(ParameterManager, RefusesNullAndDuplicateIdentifiersLeavingThemToTheCaller)
{
    manager.Initialize(&automation);
    manager.AddParameter(nullptr);
    EXPECT_EQ(manager.NumParameters(), 0);

    AAX_IParameter* original = add("5");
    automation.calls.clear();
    auto duplicate = makeParameter("5");
    // Passed with get() and not release(), because a refused duplicate stays with the test, which
    // deletes it below.
    manager.AddParameter(duplicate.get());
    EXPECT_EQ(manager.NumParameters(), 1);
    EXPECT_EQ(manager.GetParameterByID("5"), original);
    // Never attached: no registration now, and no unregistration when the caller deletes it.
    duplicate.reset();
    EXPECT_TRUE(automation.calls.empty());
}

TEST_F(ParameterManager, ParametersAddedBeforeInitializeStayDetached)
{
    AAX_IParameter* early = add("early");
    manager.Initialize(&automation);
    add("late");
    // Without a delegate this Touch reaches nobody, so the log holds just the registration of
    // "late".
    early->Touch();
    EXPECT_EQ(automation.calls, (Calls{{"register", "late"}}));
}

TEST_F(ParameterManager, RemoveAllDeletesInOrderAndEveryParameterUnregisters)
{
    manager.Initialize(&automation);
    add("MasterBypassID");
    add("0");
    add("1");
    automation.calls.clear();

    manager.RemoveAllParameters();
    EXPECT_EQ(automation.calls,
              (Calls{{"unregister", "MasterBypassID"}, {"unregister", "0"}, {"unregister", "1"}}));
    EXPECT_EQ(manager.NumParameters(), 0);
    EXPECT_EQ(manager.GetParameter(0), nullptr);
    EXPECT_EQ(manager.GetParameterByID("0"), nullptr);
    EXPECT_EQ(manager.GetParameterIndex("0"), -1);

    // The identifiers are free again.
    automation.calls.clear();
    add("0");
    EXPECT_EQ(manager.NumParameters(), 1);
    EXPECT_EQ(automation.calls, (Calls{{"register", "0"}}));
}

TEST(ParameterManagerLifetime, DestructionUnregistersWhatIsLeft)
{
    RecordingAutomationDelegate automation;
    {
        // The inner scope ends the manager while the delegate is still alive, so the log can show
        // its destructor deleting "a" before "b", in the order added.
        AAX_CParameterManager manager;
        manager.Initialize(&automation);
        manager.AddParameter(makeParameter("a").release());
        manager.AddParameter(makeParameter("b").release());
    }
    EXPECT_EQ(automation.calls,
              (Calls{{"register", "a"}, {"register", "b"}, {"unregister", "a"}, {"unregister", "b"}}));
}

} // namespace
