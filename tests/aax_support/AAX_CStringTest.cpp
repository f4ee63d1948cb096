/*
 * Pins down how the string type handles null pointers, embedded zero bytes and positions past the
 * end. Copies, appends and substrings work on counted bytes and keep zeros, whereas assignment
 * from a C string or through AAX_IString stops at the first zero, and equality looks no further
 * than that either.
 */
#include "aax_support/AAX_CString.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The explicit count matters: without it the constructor would stop at the zero and hold just
// "ab".
const std::string kEmbeddedNul("ab\0cd", 5);

TEST(AAX_CString, NullPointerGivesEmptyStringAndMaxLengthIsFixed)
{
    const AAX_CString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.Length(), 0u);
    EXPECT_STREQ(fromNull.Get(), "");
    EXPECT_EQ(fromNull.MaxLength(), 4294967294u);
    EXPECT_EQ(AAX_CString("abc").MaxLength(), 4294967294u);
}

TEST(AAX_CString, KeepsEveryByteWithItsCountAndStaysNulTerminated)
{
    AAX_CString text(kEmbeddedNul);
    EXPECT_EQ(text.Length(), 5u);
    EXPECT_EQ(text.Get()[5], '\0');

    text.Append(AAX_CString("ef"));
    EXPECT_EQ(text.StdString(), kEmbeddedNul + "ef");

    const AAX_CString copy(text);
    EXPECT_EQ(copy.StdString(), text.StdString());
    AAX_CString assigned;
    assigned = text;
    EXPECT_EQ(assigned.StdString(), text.StdString());

    AAX_CString self("xy");
    // Source and target are one object, so growing the text must not disturb the bytes still to be
    // copied.
    self.Append(self);
    EXPECT_EQ(self.StdString(), "xyxy");
}

TEST(AAX_CString, TextAssignmentsTakeTheBytesBeforeTheFirstNul)
{
    AAX_CString text("previous");
    text.Set("new");
    EXPECT_EQ(text.StdString(), "new");
    text = "other";
    EXPECT_EQ(text.StdString(), "other");

    // Through the interface the other string is read as a C string.
    const AAX_CString source(kEmbeddedNul);
    AAX_IString& asInterface = text;
    asInterface = static_cast<const AAX_IString&>(source);
    EXPECT_EQ(text.StdString(), "ab");

    AAX_CString self(kEmbeddedNul);
    // Not a no-op: assigning to itself through the interface cuts the text at its first zero.
    static_cast<AAX_IString&>(self) = static_cast<const AAX_IString&>(self);
    EXPECT_EQ(self.StdString(), "ab");
}

TEST(AAX_CString, SubStringTakesAtMostTheBytesThatExist)
{
    struct Case
    {
        uint32_t pos;
        uint32_t length;
        const char* expected;
    };
    const Case cases[] = {
        {0, 3, "abc"},
        {2, 100, "cdef"},
        {5, 1, "f"},
        {6, 1, ""},
        {0, 0, ""},
        // Past the end: the empty string, nothing read outside the text.
        {7, 1, ""},
        {4000000000u, 4000000000u, ""},
    };
    const AAX_CString text("abcdef");
    for (const auto& c : cases)
    {
        AAX_CString out("stale");
        // In the last case pos + length would wrap round in 32 bits, so the end can't be found by
        // adding them unchecked.
        text.SubString(c.pos, c.length, &out);
        EXPECT_EQ(out.StdString(), c.expected) << "pos " << c.pos << " length " << c.length;
    }

    AAX_CString bytes(kEmbeddedNul);
    AAX_CString part;
    bytes.SubString(1, 3, &part);
    EXPECT_EQ(part.StdString(), std::string("b\0c", 3));

    // The output may be the source itself, so the part has to be taken before the text is
    // overwritten.
    bytes.SubString(3, 2, &bytes);
    EXPECT_EQ(bytes.StdString(), "cd");
    // A null output is accepted; there is no result to check beyond returning normally.
    bytes.SubString(0, 1, nullptr);
}

TEST(AAX_CString, EqualityComparesUpToTheFirstNul)
{
    EXPECT_TRUE(AAX_CString("abc") == AAX_CString("abc"));
    EXPECT_FALSE(AAX_CString("abc") == AAX_CString("abd"));
    EXPECT_FALSE(AAX_CString("ab") == AAX_CString("abc"));
    // Equal here does not mean the same bytes: the last ones differ.
    EXPECT_TRUE(AAX_CString(std::string("ab\0x", 4)) == AAX_CString(std::string("ab\0y", 4)));
    EXPECT_TRUE(AAX_CString(kEmbeddedNul) == AAX_CString("ab"));
    EXPECT_TRUE(AAX_CString() == AAX_CString(static_cast<const char*>(nullptr)));
}

} // namespace
