/*
 * Checks a typed parameter from end to end: its names, its conversions between real, normalized,
 * step and text values through a taper and a display delegate, and its exchange with an automation
 * delegate. On an attached parameter a setter just asks the host, logged as touch, request and
 * release; the value changes when UpdateNormalizedValue brings the answer, and a changed value is
 * then posted. A detached parameter has nobody to ask, so its setters apply the value at once,
 * which the step, text and default tests rely on.
 */
#include "FakeDisplayDelegate.h"
#include "RecordingAutomationDelegate.h"

#include "aax_support/AAX_CBinary2TaperDelegate.h"
#include "aax_support/AAX_CBinaryDisplayDelegate.h"
#include "aax_support/AAX_CBinaryTaperDelegate.h"
#include "aax_support/AAX_CLinearTaperNoRounding.h"
#include "aax_support/AAX_CParameter.h"
#include "aax_support/AAX_CUnitDisplayDelegateDecorator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using LinearTaper = AAX_CLinearTaperNoRounding<float, -1>;
using Calls = std::vector<AutomationCall>;

// The taper runs from 0 to 1, so a real value in that range equals its normalized value and can be
// compared without conversion. The default display is a temporary that dies when the calling
// expression ends, so the parameter can't go on referring to it.
std::unique_ptr<AAX_CParameter<float>>
makeFloat(const char* id = "1", float defaultValue = 0.0f,
          const AAX_IDisplayDelegate<float>& display = FakeDisplayDelegate())
{
    return std::make_unique<AAX_CParameter<float>>(id, AAX_CString("Gain"), defaultValue,
                                                   LinearTaper(0.0f, 1.0f), display, true);
}

std::unique_ptr<AAX_CParameter<bool>> makeBool(const char* id = "MasterBypassID")
{
    return std::make_unique<AAX_CParameter<bool>>(id, AAX_CString("Master Bypass"), false,
                                                  AAX_CBinaryTaperDelegate<bool>(),
                                                  AAX_CBinaryDisplayDelegate<bool>("off", "on"), false);
}

// A float parameter attached to a recording delegate, with the registration already logged away.
class AttachedFloatParameter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        param->SetAutomationDelegate(&automation);
        automation.calls.clear();
    }

    // Declared first so that it outlives the parameter, which unregisters on destruction.
    RecordingAutomationDelegate automation;
    std::unique_ptr<AAX_CParameter<float>> param = makeFloat("7");
};

TEST(AAX_CParameter, ConstructionStoresIdentityAndAppliesTheDefaultThroughTheTaper)
{
    // A 40-character identifier keeps its first 31 characters, so long identifiers that differ
    // only after that become the same.
    const std::string longId(40, 'x');
    const auto param = std::make_unique<AAX_CParameter<float>>(
        longId.c_str(), AAX_CString("Gain"), 2.0f, LinearTaper(0.0f, 1.0f), FakeDisplayDelegate(), true);
    EXPECT_EQ(std::string(param->Identifier()), std::string(31, 'x'));
    EXPECT_EQ(param->Name().StdString(), "Gain");
    EXPECT_TRUE(param->Automatable());
    EXPECT_EQ(param->GetNumberOfSteps(), 128u);
    EXPECT_EQ(param->GetType(), 1);
    EXPECT_EQ(param->GetOrientation(), 0);
    // The default is kept as given; the value went through the taper and was clamped.
    EXPECT_EQ(param->GetValue(), 1.0f);
    EXPECT_EQ(param->GetNormalizedDefaultValue(), 1.0);

    const auto bypass = makeBool();
    EXPECT_STREQ(bypass->Identifier(), "MasterBypassID");
    EXPECT_FALSE(bypass->Automatable());
    EXPECT_FALSE(bypass->GetValue());
}

TEST(AAX_CParameter, ShortenedNameIsTheLongestThatFitsOrElseTheShortest)
{
    const auto param = makeFloat();
    param->SetName(AAX_CString("Resonance")); // 9 bytes
    // Without short names the full name comes back even when it is longer than requested, so a
    // caller must not take the request as a bound on the result.
    for (const int32_t request : {12, 9, 5, 3, 1, 0, -1})
    {
        EXPECT_EQ(param->ShortenedName(request).StdString(), "Resonance")
            << "without short names: " << request;
    }

    param->AddShortenedName(AAX_CString("Reso"));
    param->AddShortenedName(AAX_CString("Rs"));
    struct Case
    {
        int32_t request;
        const char* expected;
    };
    // The names have 9, 4 and 2 bytes. A request of 8 rules out the 9 and gives "Reso", and 3
    // gives "Rs". Nothing fits 1 or 0, so the shortest is used, while -1 gives the full name.
    const Case cases[] = {
        {12, "Resonance"}, {9, "Resonance"}, {8, "Reso"}, {5, "Reso"},       {4, "Reso"},
        {3, "Rs"},         {1, "Rs"},        {0, "Rs"},   {-1, "Resonance"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(param->ShortenedName(c.request).StdString(), c.expected) << c.request;
    }

    // "Rsnc" is as long as "Reso" and takes its place in the answer: among equal lengths the later
    // one wins.
    param->AddShortenedName(AAX_CString("Rsnc"));
    EXPECT_EQ(param->ShortenedName(5).StdString(), "Rsnc");
    // Renaming leaves the short names in place, so they go on standing for the old name until they
    // are cleared.
    param->SetName(AAX_CString("Resonance Amount"));
    EXPECT_EQ(param->ShortenedName(5).StdString(), "Rsnc");
    param->ClearShortenedNames();
    EXPECT_EQ(param->ShortenedName(5).StdString(), "Resonance Amount");
}

TEST(AAX_CParameter, AttachingRegistersAndDestructionUnregisters)
{
    RecordingAutomationDelegate first;
    RecordingAutomationDelegate second;
    auto param = makeFloat("3");
    // Nothing is attached yet, so neither call turns up in a log.
    param->Touch();
    param->Release();
    param->SetAutomationDelegate(&first);
    // Attaching to the second delegate unregisters from the first, so the deletion that follows
    // concerns the second alone.
    param->SetAutomationDelegate(&second);
    param.reset();
    EXPECT_EQ(first.calls, (Calls{{"register", "3"}, {"unregister", "3"}}));
    EXPECT_EQ(second.calls, (Calls{{"register", "3"}, {"unregister", "3"}}));

    auto detached = makeFloat("4");
    detached->SetAutomationDelegate(&first);
    detached->SetAutomationDelegate(nullptr);
    detached.reset();
    EXPECT_EQ(first.calls.back(), (AutomationCall{"unregister", "4"}));
    // The four calls are register and unregister for "3" and the same for "4". Setting a null
    // delegate already unregistered "4", so deleting it must not add a fifth.
    EXPECT_EQ(first.calls.size(), 4u);
}

TEST_F(AttachedFloatParameter, SetValueOnlyRequestsAndUpdateAppliesAndPostsOnce)
{
    param->SetNormalizedValue(0.5);
    EXPECT_EQ(param->GetNormalizedValue(), 0.0);
    EXPECT_EQ(automation.calls, (Calls{{"touch", "7"}, {"request", "7", 0.5}, {"release", "7"}}));

    automation.calls.clear();
    param->UpdateNormalizedValue(0.5);
    EXPECT_EQ(param->GetValue(), 0.5f);
    // The same value again changes nothing, so the log below holds one post and not two.
    param->UpdateNormalizedValue(0.5);
    EXPECT_EQ(automation.calls, (Calls{{"post", "7", 0.5}}));
}

TEST_F(AttachedFloatParameter, UpdatePostsTheNormalizedValueAsReceived)
{
    // The stored value is clamped to 1.0, but the post carries 1.5 as it came in, so a receiver of
    // posts can see numbers outside 0 to 1.
    param->UpdateNormalizedValue(1.5);
    EXPECT_EQ(param->GetValue(), 1.0f);
    // Equal to the clamped value: nothing new is posted.
    param->UpdateNormalizedValue(1.0);
    param->UpdateNormalizedValue(std::numeric_limits<double>::quiet_NaN());
    param->UpdateNormalizedValue(std::numeric_limits<double>::quiet_NaN());
    // An assertion that stops the test, because the indexing below would run past the end of a
    // shorter log.
    ASSERT_EQ(automation.calls.size(), 3u);
    EXPECT_EQ(automation.calls[0], (AutomationCall{"post", "7", 1.5}));
    // A NaN value always differs, so it is posted every time.
    EXPECT_TRUE(std::isnan(automation.calls[1].value));
    EXPECT_TRUE(std::isnan(automation.calls[2].value));
}

TEST_F(AttachedFloatParameter, RequestsEvenAnUnchangedValue)
{
    param->SetValue(0.0f);
    param->SetToDefaultValue();
    // Here the taper clamps before the request goes out, so 2.0 is asked for as 1.0. This differs
    // from a post, which repeats the number received.
    param->SetValueWithFloat(2.0f);
    EXPECT_EQ(automation.calls, (Calls{{"touch", "7"},
                                       {"request", "7", 0.0},
                                       {"release", "7"},
                                       {"touch", "7"},
                                       {"request", "7", 0.0},
                                       {"release", "7"},
                                       {"touch", "7"},
                                       {"request", "7", 1.0},
                                       {"release", "7"}}));
}

TEST_F(AttachedFloatParameter, ReplacingTheTaperPostsTheNextAppliedValueEvenIfEqual)
{
    param->UpdateNormalizedValue(0.5);
    automation.calls.clear();

    // The real value stays: a request under the new taper, then the host's answer is posted.
    LinearTaper wider(0.0f, 2.0f);
    // Keeping the real 0.5 on a range of 0 to 2 means a normalized 0.5 / 2 = 0.25. That is
    // requested from the host and not applied here.
    param->SetTaperDelegate(wider, true);
    // The answer maps back to 0.25 * 2 = 0.5, the value already stored. It is posted all the same,
    // because the normalized number for that value has changed with the taper.
    param->UpdateNormalizedValue(0.25);
    EXPECT_EQ(param->GetValue(), 0.5f);
    EXPECT_EQ(automation.calls,
              (Calls{{"touch", "7"}, {"request", "7", 0.25}, {"release", "7"}, {"post", "7", 0.25}}));

    // The normalized value stays: applied and posted at once.
    automation.calls.clear();
    LinearTaper narrow(0.0f, 1.0f);
    // This time the normalized 0.25 is kept, so on the range 0 to 1 the real value drops from 0.5
    // to 0.25.
    param->SetTaperDelegate(narrow, false);
    EXPECT_EQ(param->GetValue(), 0.25f);
    EXPECT_EQ(automation.calls, (Calls{{"post", "7", 0.25}}));

    // A taper of another value type is not taken.
    automation.calls.clear();
    AAX_CBinaryTaperDelegate<bool> binary;
    param->SetTaperDelegate(binary, false);
    // Repeats the current value. No post follows, so the refused taper did not leave the parameter
    // due for a fresh one, as an accepted taper does above.
    param->UpdateNormalizedValue(0.25);
    EXPECT_TRUE(automation.calls.empty());
}

TEST_F(AttachedFloatParameter, ReplacingTheDisplayDelegatePostsTheCurrentValue)
{
    param->UpdateNormalizedValue(0.5);
    automation.calls.clear();
    FakeDisplayDelegate hertz;
    hertz.text = "440";
    AAX_CUnitDisplayDelegateDecorator<float> withUnit(hertz, AAX_CString(" Hz"));
    // The value stays 0.5 but its text may now differ, so it is posted again.
    param->SetDisplayDelegate(withUnit);
    AAX_CString text;
    EXPECT_TRUE(param->GetValueString(&text));
    EXPECT_EQ(text.StdString(), "440 Hz");
    // "440 Hz" needs six bytes. With a limit of 4 the unit is left off whole and not cut.
    EXPECT_TRUE(param->GetValueString(4, &text));
    EXPECT_EQ(text.StdString(), "440");
    EXPECT_EQ(automation.calls, (Calls{{"post", "7", 0.5}}));
}

TEST(AAX_CParameter, StepsRoundTripAndClamp)
{
    const auto param = makeFloat();
    // The step width is 1 / (steps - 1), which 0 or 1 steps can't provide. The step then reads 0
    // and SetStepValue leaves the 0.7 alone.
    for (const uint32_t steps : {0u, 1u})
    {
        param->SetNumberOfSteps(steps);
        param->UpdateNormalizedValue(0.7);
        param->SetStepValue(3);
        EXPECT_EQ(param->GetStepValue(), 0u) << steps;
        EXPECT_EQ(param->GetValue(), 0.7f) << steps;
    }

    param->SetNumberOfSteps(100);
    // Reading a step divides by the width, adds 0.5 and cuts off the fraction, so small rounding
    // errors in the stored value do not lose a step on the way back.
    for (uint32_t step = 0; step < 100; ++step)
    {
        param->SetStepValue(step);
        EXPECT_EQ(param->GetStepValue(), step);
    }
    param->SetStepValue(99);
    EXPECT_EQ(param->GetNormalizedValue(), 1.0);
    // Goes back to 0 first, so that the 1.0 after asking for step 150 comes from the clamp and is
    // not left over from step 99.
    param->SetStepValue(0);
    param->SetStepValue(150);
    EXPECT_EQ(param->GetNormalizedValue(), 1.0);
    EXPECT_EQ(param->GetStepValue(), 99u);

    struct Case
    {
        double normalized;
        uint32_t step;
    };
    // 0.5 reads as 49: 0.5 / (1 / 99) + 0.5 falls just below 50 in double.
    const Case cases[] = {{0.25, 25}, {0.5, 49}, {0.0, 0}, {1.0, 99}};
    for (const auto& c : cases)
    {
        // 0.25 gives 24.75 + 0.5 = 25.25 and so step 25.
        param->UpdateNormalizedValue(c.normalized);
        EXPECT_EQ(param->GetStepValue(), c.step) << c.normalized;
    }
}

TEST(AAX_CParameter, NaNValueReadsAsStepZero)
{
    const auto param = makeFloat();
    param->SetNumberOfSteps(100);
    param->SetValue(std::nanf(""));
    // The detached setter has applied the NaN, and the taper's clamp did not turn it into a
    // number. Without this the next check would prove nothing.
    ASSERT_TRUE(std::isnan(param->GetNormalizedValue()));
    // Converting a NaN to an integer is undefined in C++, so the step needs a defined answer of
    // its own, which is 0.
    EXPECT_EQ(param->GetStepValue(), 0u);
}

TEST(AAX_CParameter, StepsOfATwoStateParameter)
{
    const auto param = makeBool();
    // Two steps give a width of 1 / (2 - 1) = 1, so steps 0 and 1 land on the normalized ends,
    // which the taper reads as false and true.
    param->SetNumberOfSteps(2);
    param->SetStepValue(1);
    EXPECT_TRUE(param->GetValue());
    EXPECT_EQ(param->GetStepValue(), 1u);
    param->SetStepValue(0);
    EXPECT_FALSE(param->GetValue());
}

TEST(AAX_CParameter, NormalizedTextConversionsApplyTheRangeTest)
{
    struct Case
    {
        float parsed;
        bool expected;
        double normalized;
    };
    // A parsed value outside 0 to 1 returns false and still writes the clamped result: 1.5 gives
    // 1.0 and -1.0 gives 0.0. The two ends count as inside.
    const Case cases[] = {
        {0.5f, true, 0.5}, {1.5f, false, 1.0}, {-1.0f, false, 0.0}, {1.0f, true, 1.0}, {0.0f, true, 0.0},
    };
    for (const auto& c : cases)
    {
        FakeDisplayDelegate display;
        display.parsedValue = c.parsed;
        const auto param = makeFloat("1", 0.0f, display);
        // The taper can't produce -7.0, so finding it afterwards means that the output was not
        // written.
        double normalized = -7.0;
        EXPECT_EQ(param->GetNormalizedValueFromString(AAX_CString("x"), &normalized), c.expected) << c.parsed;
        EXPECT_EQ(normalized, c.normalized) << c.parsed;
    }

    FakeDisplayDelegate nan;
    nan.parsedValue = std::nanf("");
    double normalized = -7.0;
    // NaN is neither below the minimum nor above the maximum, so it passes the range test and
    // reaches the caller with a result of true.
    EXPECT_TRUE(makeFloat("1", 0.0f, nan)->GetNormalizedValueFromString(AAX_CString("x"), &normalized));
    EXPECT_TRUE(std::isnan(normalized));

    FakeDisplayDelegate refusing;
    refusing.parseOk = false;
    normalized = -7.0;
    // A failed parse also returns false but leaves the output alone, unlike the out-of-range case.
    // False by itself does not tell a caller whether a number was written.
    EXPECT_FALSE(makeFloat("1", 0.0f, refusing)->GetNormalizedValueFromString(AAX_CString("x"), &normalized));
    EXPECT_EQ(normalized, -7.0);
}

TEST(AAX_CParameter, StringFromNormalizedValueReportsTheDisplayResult)
{
    FakeDisplayDelegate display;
    display.text = "half";
    const auto param = makeFloat("1", 0.0f, display);
    AAX_CString text;
    EXPECT_TRUE(param->GetStringFromNormalizedValue(0.5, text));
    EXPECT_EQ(text.StdString(), "half");
    // A normalized 7.0 is still formatted: success depends on the display delegate and not on the
    // range.
    EXPECT_TRUE(param->GetStringFromNormalizedValue(7.0, 3, text));

    display.formatOk = false;
    const auto failing = makeFloat("1", 0.0f, display);
    EXPECT_FALSE(failing->GetStringFromNormalizedValue(0.5, text));
    EXPECT_FALSE(failing->GetStringFromNormalizedValue(0.5, 10, text));
}

TEST(AAX_CParameter, SetValueFromStringRequestsWhateverTheDelegateParsed)
{
    FakeDisplayDelegate display;
    display.parsedValue = 3.0f; // out of range: no test, the taper clamps
    // Declared before the parameter, which unregisters from it when destroyed.
    RecordingAutomationDelegate automation;
    const auto param = makeFloat("9", 0.0f, display);
    // The result is that of the parse, with no range test as in GetNormalizedValueFromString.
    // Nothing is attached yet, so the 3.0 is applied directly and ends up as 1.0.
    EXPECT_TRUE(param->SetValueFromString(AAX_CString("3")));
    EXPECT_EQ(param->GetValue(), 1.0f);

    param->SetAutomationDelegate(&automation);
    automation.calls.clear();
    display.parseOk = false;
    param->SetDisplayDelegate(display);
    // Replacing the display posts the current value, so the log is emptied once more to show the
    // failed parse alone.
    automation.calls.clear();
    EXPECT_FALSE(param->SetValueFromString(AAX_CString("3")));
    EXPECT_TRUE(automation.calls.empty());
}

TEST(AAX_CParameter, TypedAccessorsAnswerOnlyForTheOwnType)
{
    const auto gain = makeFloat();
    gain->UpdateNormalizedValue(0.25);
    const auto bypass = makeBool();
    bypass->UpdateNormalizedValue(1.0);

    // The starting values differ from what a successful getter would write, so the checks further
    // down can tell that a refused getter left its output as it was.
    bool b = false;
    int32_t i = -1;
    float f = -1.0f;
    double d = -1.0;
    AAX_CString s("untouched");
    EXPECT_TRUE(gain->GetValueAsFloat(&f));
    EXPECT_EQ(f, 0.25f);
    EXPECT_FALSE(gain->GetValueAsBool(&b));
    EXPECT_FALSE(gain->GetValueAsInt32(&i));
    EXPECT_FALSE(gain->GetValueAsDouble(&d));
    EXPECT_FALSE(gain->GetValueAsString(&s));
    EXPECT_TRUE(bypass->GetValueAsBool(&b));
    EXPECT_TRUE(b);
    // The getter above filled this with 0.25, so it is set back before the refusal is tested.
    f = -1.0f;
    EXPECT_FALSE(bypass->GetValueAsFloat(&f));
    EXPECT_FALSE(bypass->GetValueAsInt32(&i));
    EXPECT_FALSE(bypass->GetValueAsDouble(&d));
    EXPECT_FALSE(bypass->GetValueAsString(&s));
    EXPECT_EQ(i, -1);
    EXPECT_EQ(f, -1.0f);
    EXPECT_EQ(d, -1.0);
    EXPECT_EQ(s.StdString(), "untouched");

    // Other types are refused and not converted, even where 1 or 1.0 would be a valid gain, and
    // the value stays 0.25.
    EXPECT_FALSE(gain->SetValueWithBool(true));
    EXPECT_FALSE(gain->SetValueWithInt32(1));
    EXPECT_FALSE(gain->SetValueWithDouble(1.0));
    EXPECT_FALSE(gain->SetValueWithString(AAX_CString("1")));
    EXPECT_EQ(gain->GetValue(), 0.25f);
    EXPECT_TRUE(gain->SetValueWithFloat(0.75f));
    EXPECT_EQ(gain->GetValue(), 0.75f);

    // Each of these would mean false if it were converted, so the value still being true shows
    // that they were turned away.
    EXPECT_FALSE(bypass->SetValueWithFloat(0.0f));
    EXPECT_FALSE(bypass->SetValueWithInt32(0));
    EXPECT_FALSE(bypass->SetValueWithDouble(0.0));
    EXPECT_FALSE(bypass->SetValueWithString(AAX_CString("off")));
    EXPECT_TRUE(bypass->GetValue());
    EXPECT_TRUE(bypass->SetValueWithBool(false));
    EXPECT_FALSE(bypass->GetValue());
}

TEST(AAX_CParameter, TwoStateParameterPostsOnlyWhenTheStateChanges)
{
    RecordingAutomationDelegate automation;
    auto param = std::make_unique<AAX_CParameter<bool>>("2", AAX_CString("Mode"), false,
                                                        AAX_CBinary2TaperDelegate<bool>(),
                                                        AAX_CBinaryDisplayDelegate<bool>("A", "B"), true);
    param->SetAutomationDelegate(&automation);
    automation.calls.clear();
    // 0.5 still maps to false, the current state, and posts nothing. 0.7 turns the state on and is
    // posted as received, not as 1.0. 0.9 is the same state again and stays silent.
    param->UpdateNormalizedValue(0.5);
    param->UpdateNormalizedValue(0.7);
    param->UpdateNormalizedValue(0.9);
    EXPECT_EQ(automation.calls, (Calls{{"post", "2", 0.7}}));
    AAX_CString text;
    param->GetValueString(&text);
    EXPECT_EQ(text.StdString(), "B");
    double normalized = -1.0;
    // The text first becomes a bool through the display delegate and then a normalized value
    // through the taper: "B" is true and so 1.0, while "C" matches neither text.
    EXPECT_TRUE(param->GetNormalizedValueFromString(AAX_CString("B"), &normalized));
    EXPECT_EQ(normalized, 1.0);
    EXPECT_FALSE(param->GetNormalizedValueFromString(AAX_CString("C"), &normalized));
}

TEST(AAX_CParameter, DefaultValueChangesLeaveTheCurrentValue)
{
    const auto param = makeFloat("1", 0.25f);
    // A new default is clamped to 1.0 when it is set, and the current 0.25 stays until
    // SetToDefaultValue is called.
    param->SetNormalizedDefaultValue(1.5);
    EXPECT_EQ(param->GetNormalizedDefaultValue(), 1.0);
    EXPECT_EQ(param->GetValue(), 0.25f);
    param->SetToDefaultValue();
    EXPECT_EQ(param->GetValue(), 1.0f);
    param->SetType(0);
    param->SetOrientation(5);
    EXPECT_EQ(param->GetType(), 0);
    EXPECT_EQ(param->GetOrientation(), 5);
}

} // namespace
