/*
 * Tests the delegates that turn parameter values into text and back. One takes its text from a
 * table of 101 entries, one wraps another delegate and adds a unit to its text or strips it before
 * parsing, and one chooses between two fixed texts. The unit decorator mostly runs around a fake
 * delegate that records the texts passed to it, so what the decorator does can be told apart from
 * what the wrapped delegate does.
 */
#include "FakeDisplayDelegate.h"

#include "aax_support/AAX_CBinaryDisplayDelegate.h"
#include "aax_support/AAX_CUnitDisplayDelegateDecorator.h"
#include "aax_support/AAX_CVSTDisplayDelegate.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace
{

// A value-text table like the processor's: entry i reads "t<i>".
class ValueTextTable
{
public:
    ValueTextTable()
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            texts[i] = "t" + std::to_string(i);
            pointers[i] = texts[i].c_str();
        }
    }
    const char* const* table() const { return pointers.data(); }

    // The strings live here because pointers holds just their addresses. A copy of this object
    // would still point at the original's strings, so the table is used in place.
    std::array<std::string, 101> texts;
    std::array<const char*, 101> pointers{};
};

// Formats with and without a limit and expects the same text, so it suits delegates that ignore
// the limit or limits with ample room. Both outputs start as "stale", so an empty result has to be
// written to pass.
std::string shown(const AAX_IDisplayDelegate<float>& delegate, float value, int32_t limit)
{
    AAX_CString text("stale");
    EXPECT_TRUE(delegate.ValueToString(value, limit, &text));
    AAX_CString unlimited("stale");
    EXPECT_TRUE(delegate.ValueToString(value, &unlimited));
    EXPECT_EQ(unlimited.StdString(), text.StdString()) << "the limit must not matter";
    return text.StdString();
}

TEST(VSTDisplayDelegate, ShowsTheTableEntryOfTheValueTimesAHundred)
{
    const ValueTextTable table;
    const AAX_CVSTDisplayDelegate<float> delegate(table.table());
    struct Case
    {
        float value;
        const char* expected;
    };
    // The index is the value times 100 with the fraction cut toward zero: 0.999 gives 99.9 and so
    // entry 99, and -0.005 gives -0.5 and so entry 0. An index outside 0 to 100, a NaN or an
    // infinity gives an empty text, with nothing read from the table.
    const Case cases[] = {
        {1.0f, "t100"}, {0.999f, "t99"}, {0.0f, "t0"}, {-0.005f, "t0"},     {0.25f, "t25"}, {-0.01f, ""},
        {1.01f, ""},    {1e30f, ""},     {-1e30f, ""}, {std::nanf(""), ""}, {INFINITY, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(shown(delegate, c.value, 1), c.expected) << c.value;
    }
}

TEST(VSTDisplayDelegate, ParsesEveryTextAsZeroAndClonesShareTheTable)
{
    ValueTextTable table;
    const AAX_CVSTDisplayDelegate<float> delegate(table.table());
    float value = 0.7f;
    // Even a text that is in the table is not looked up: parsing reports success and writes 0.0.
    EXPECT_TRUE(delegate.StringToValue(AAX_CString("t50"), &value));
    EXPECT_EQ(value, 0.0f);
    value = 0.7f;
    EXPECT_TRUE(delegate.StringToValue(AAX_CString("anything"), &value));
    EXPECT_EQ(value, 0.0f);

    const auto clone = delegate.Clone();
    // The clone shows a change made after it was created, so it holds the table's address and not
    // a copy. The table has to outlive every clone.
    table.pointers[50] = "changed";
    EXPECT_EQ(shown(*clone, 0.5f, 100), "changed");
}

TEST(UnitDisplayDecorator, AppendsTheUnitWholeOrNotAtAll)
{
    FakeDisplayDelegate wrapped;
    wrapped.text = "12.5";                                                                 // 4 bytes
    const AAX_CUnitDisplayDelegateDecorator<float> decorator(wrapped, AAX_CString(" dB")); // 3 bytes
    struct Case
    {
        int32_t limit;
        const char* expected;
    };
    // Text and unit need 4 + 3 = 7 bytes. A limit of 6 drops the unit whole, and with 0 or a
    // negative limit the wrapped text still comes back in full.
    const Case cases[] = {
        {7, "12.5 dB"}, {100, "12.5 dB"}, {6, "12.5"}, {4, "12.5"}, {0, "12.5"}, {-1, "12.5"}, {-100, "12.5"},
    };
    for (const auto& c : cases)
    {
        AAX_CString text;
        EXPECT_TRUE(decorator.ValueToString(1.0f, c.limit, &text));
        EXPECT_EQ(text.StdString(), c.expected) << "limit " << c.limit;
    }
    AAX_CString text;
    EXPECT_TRUE(decorator.ValueToString(1.0f, &text));
    EXPECT_EQ(text.StdString(), "12.5 dB");
}

TEST(UnitDisplayDecorator, PassesOnTheWrappedResultAndStillAppendsOnFailure)
{
    FakeDisplayDelegate wrapped;
    wrapped.text = "?";
    wrapped.formatOk = false;
    const AAX_CUnitDisplayDelegateDecorator<float> decorator(wrapped, AAX_CString("Hz"));
    AAX_CString text;
    // The unit is added even to the text of a failed conversion, so a caller has to look at the
    // result and not at the text.
    EXPECT_FALSE(decorator.ValueToString(1.0f, &text));
    EXPECT_EQ(text.StdString(), "?Hz");
    // One byte of text and two of unit just fit the limit of 3.
    EXPECT_FALSE(decorator.ValueToString(1.0f, 3, &text));
    EXPECT_EQ(text.StdString(), "?Hz");
}

TEST(UnitDisplayDecorator, StripsATrailingUnitBeforeParsing)
{
    FakeDisplayDelegate wrapped;
    wrapped.parsedValue = 3.5f;
    const AAX_CUnitDisplayDelegateDecorator<float> decorator(wrapped, AAX_CString(" dB"));
    struct Case
    {
        const char* text;
        const char* passedOn;
    };
    // The unit is stripped when it ends the text exactly, letter case included, and something
    // stands before it. A text that is nothing but the unit is passed on unchanged, and so is one
    // with the unit followed by more.
    const Case cases[] = {
        {"-6 dB", "-6"},    {"x dB", "x"}, {" dB", " dB"},       {"dB", "dB"},
        {"-6 DB", "-6 DB"}, {"-6", "-6"},  {"-6 dBx", "-6 dBx"},
    };
    for (const auto& c : cases)
    {
        float value = 0.0f;
        EXPECT_TRUE(decorator.StringToValue(AAX_CString(c.text), &value));
        EXPECT_EQ(value, 3.5f);
        ASSERT_FALSE(wrapped.parsedTexts->empty());
        EXPECT_EQ(wrapped.parsedTexts->back(), c.passedOn) << c.text;
    }

    // The unit is compared byte for byte, beyond an embedded NUL too.
    const AAX_CUnitDisplayDelegateDecorator<float> nulUnit(wrapped, AAX_CString(std::string("\0u", 2)));
    float value = 0.0f;
    // As C strings both "\0u" and the end of this text would be empty and seem to match. Compared
    // by bytes they differ in the last one, so all three bytes are passed on.
    nulUnit.StringToValue(AAX_CString(std::string("7\0v", 3)), &value);
    EXPECT_EQ(wrapped.parsedTexts->back(), std::string("7\0v", 3));

    wrapped.parseOk = false;
    const AAX_CUnitDisplayDelegateDecorator<float> failing(wrapped, AAX_CString(" dB"));
    EXPECT_FALSE(failing.StringToValue(AAX_CString("1 dB"), &value));
}

TEST(UnitDisplayDecorator, CloneCarriesItsOwnCopyOfTheWrappedDelegateAndUnit)
{
    const ValueTextTable table;
    std::unique_ptr<AAX_IDisplayDelegate<float>> clone;
    {
        const AAX_CVSTDisplayDelegate<float> wrapped(table.table());
        const AAX_CUnitDisplayDelegateDecorator<float> decorator(wrapped, AAX_CString(" %"));
        // The decorator and the delegate it wraps are both gone after this block, so the clone
        // can't refer to either. The text table is declared outside because it is still shared.
        clone = decorator.Clone();
    }
    EXPECT_EQ(shown(*clone, 0.5f, 100), "t50 %");

    // The base decorator, put around the clone and then cloned itself, hands the text through
    // without adding anything.
    const AAX_IDisplayDelegateDecorator<float> plain(*clone);
    EXPECT_EQ(shown(*plain.Clone(), 0.5f, 100), "t50 %");
}

TEST(BinaryDisplayDelegate, ShowsOneOfTwoTextsWhateverTheLimit)
{
    const AAX_CBinaryDisplayDelegate<bool> delegate("Off", "On");
    // Limits of 0 and 1 are shorter than either text, which still comes back uncut.
    for (const int32_t limit : {0, 1, 100})
    {
        AAX_CString text;
        EXPECT_TRUE(delegate.ValueToString(true, limit, &text));
        EXPECT_EQ(text.StdString(), "On");
        EXPECT_TRUE(delegate.ValueToString(false, limit, &text));
        EXPECT_EQ(text.StdString(), "Off");
    }
}

TEST(BinaryDisplayDelegate, ParsesMatchingTextsAndReadsOthersAsAFailedFalse)
{
    struct Case
    {
        const char* falseText;
        const char* trueText;
        const char* input;
        bool ok;
        bool value;
    };
    // Letter case and a trailing blank count, and a text that matches neither fails but still
    // writes false. When both texts are the same, the match is read as true.
    const Case cases[] = {
        {"Off", "On", "On", true, true},    {"Off", "On", "Off", true, false},
        {"Off", "On", "on", false, false},  {"Off", "On", "", false, false},
        {"Off", "On", "On ", false, false}, {"Same", "Same", "Same", true, true},
    };
    for (const auto& c : cases)
    {
        const AAX_CBinaryDisplayDelegate<bool> delegate(c.falseText, c.trueText);
        // Starts as the opposite of the expected value, so the false after a failed parse is seen
        // to be written.
        bool value = !c.value;
        EXPECT_EQ(delegate.StringToValue(AAX_CString(c.input), &value), c.ok) << c.input;
        EXPECT_EQ(value, c.value) << c.input;
    }
    // The delegate being cloned is a temporary that is gone by the next statement, so the clone
    // has to work without it.
    const auto clone = AAX_CBinaryDisplayDelegate<bool>("No", "Yes").Clone();
    AAX_CString text;
    clone->ValueToString(true, &text);
    EXPECT_EQ(text.StdString(), "Yes");
}

} // namespace
