/*
 * Pins the byte layout that AAX_CChunkDataParser writes and reads, and the order in which its
 * lookups search. The writing tests fill a parser through its Add calls and compare the bytes that
 * the helper written takes out of it. The reading tests wrap hand-made bytes in a ChunkBuffer,
 * load them and run a list of lookups through expectLookups. A parser remembers the record it
 * found last, so the lookups of one case share one parser and their order is part of the test.
 */
#include "ChunkBuffer.h"

#include "aax_support/AAX_CChunkDataParser.h"
#include "aax_support/AAX_CString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Bytes = ChunkBuffer::Bytes;

// The buffer gets the size the parser reports before the data is asked for, and the same size must
// come back in fSize. These checks are EXPECT because gtest's ASSERT macros need a function that
// returns void.
Bytes written(const AAX_CChunkDataParser& parser)
{
    ChunkBuffer chunk(static_cast<std::size_t>(parser.GetChunkDataSize()));
    EXPECT_EQ(parser.GetChunkData(chunk.get()), AAX_SUCCESS);
    EXPECT_EQ(chunk.get()->fSize, parser.GetChunkDataSize());
    return chunk.data();
}

TEST(ChunkDataParser, WritesTheControlsStateExample)
{
    AAX_CChunkDataParser parser;
    parser.AddDouble("0", 0.5);
    parser.AddInt32("1", 1);
    // The 4-byte header, 4 + 8 bytes for the double and 4 + 4 for the integer make 24. "d_0" and
    // "l_1" fill four bytes together with their zero byte, so neither needs padding.
    EXPECT_EQ(parser.GetChunkDataSize(), 24);
    EXPECT_EQ(written(parser),
              (Bytes{0x01, 0x01, 0x01, 0x01, 0x64, 0x5F, 0x30, 0x00, 0x3F, 0xE0, 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x00, 0x6C, 0x5F, 0x31, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

// One record after the header: its name padded to a multiple of 4, then its value big-endian.
struct WriteCase
{
    const char* description;
    std::function<void(AAX_CChunkDataParser&)> add;
    Bytes record;
};

TEST(ChunkDataParser, PadsNamesAndTextsToMultiplesOfFour)
{
    // The zero byte counts before rounding up: "l_10" needs 5 bytes and takes 8, "d_abc" needs 6
    // and takes 8. Texts follow the same rule, so "ab" needs 3 and takes 4, "abc" takes exactly 4,
    // and an empty text still takes 4.
    const WriteCase cases[] = {
        {"int32, one-character name",
         [](auto& p) { p.AddInt32("1", -2); },
         {'l', '_', '1', 0, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"two-character name takes eight bytes",
         [](auto& p) { p.AddInt32("10", 7); },
         {'l', '_', '1', '0', 0, 0, 0, 0, 0, 0, 0, 7}},
        {"double, three-character name",
         [](auto& p) { p.AddDouble("abc", 1.0); },
         {'d', '_', 'a', 'b', 'c', 0, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"text of two characters, one padding byte",
         [](auto& p) { p.AddString("t", AAX_CString("ab")); },
         {'r', '_', 't', 0, 'a', 'b', 0, 0}},
        {"text of three characters, no padding",
         [](auto& p) { p.AddString("t", AAX_CString("abc")); },
         {'r', '_', 't', 0, 'a', 'b', 'c', 0}},
        {"empty text", [](auto& p) { p.AddString("t", AAX_CString("")); }, {'r', '_', 't', 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        AAX_CChunkDataParser parser;
        c.add(parser);
        EXPECT_EQ(written(parser), controlsData({c.record}));
    }
}

TEST(ChunkDataParser, AnEmptyListWritesTheHeaderOnly)
{
    AAX_CChunkDataParser parser;
    EXPECT_EQ(written(parser), (Bytes{1, 1, 1, 1}));
}

// What a reader must find after loading some data, looked up in order.
struct Lookup
{
    char kind; // 'd' FindDouble, 'l' FindInt32, 'r' FindString
    const char* name;
    bool found;
    // Also carries the expected int32, which a double holds exactly; expectLookups casts it back.
    double number = 0.0;
    const char* text = "";
};

// The parser is not const because a lookup moves its search position. The start values -99 and
// "untouched" must survive a failed lookup, so a miss also checks that the output was left alone.
void expectLookups(AAX_CChunkDataParser& parser, const std::vector<Lookup>& lookups)
{
    for (const auto& lookup : lookups)
    {
        // A null name is a legal case here, but a std::string must not be built from a null
        // pointer.
        SCOPED_TRACE(std::string(1, lookup.kind) + " " + (lookup.name != nullptr ? lookup.name : "(null)"));
        double number = -99.0;
        int32_t integer = -99;
        AAX_CString text("untouched");
        switch (lookup.kind)
        {
        case 'd':
            EXPECT_EQ(parser.FindDouble(lookup.name, &number), lookup.found);
            EXPECT_EQ(number, lookup.found ? lookup.number : -99.0);
            break;
        case 'l':
            EXPECT_EQ(parser.FindInt32(lookup.name, &integer), lookup.found);
            EXPECT_EQ(integer, lookup.found ? static_cast<int32_t>(lookup.number) : -99);
            break;
        default:
            EXPECT_EQ(parser.FindString(lookup.name, &text), lookup.found);
            EXPECT_EQ(text.StdString(), lookup.found ? lookup.text : "untouched");
            break;
        }
    }
}

struct ReadCase
{
    const char* description;
    // The whole chunk data with its header, so that a case can give a wrong header or no bytes at
    // all.
    Bytes data;
    std::vector<Lookup> lookups;
};

TEST(ChunkDataParser, ReadsRecordsByTheirFirstCharacterAndKeepsOnlyWholeOnes)
{
    const Bytes intSeven = {0, 0, 0, 7};
    // An intact record behind an odd one shows where reading resumes. With 256 'x' bytes the field
    // takes 255 and one is skipped, so the next field starts at 'l'. If the last 'x' began a new
    // field instead, it would swallow "l_z" and the lookup of "z" would fail.
    const ReadCase cases[] = {
        {"a name field starting with d is a double whatever follows",
         controlsData({{'d', 'X', '0', 0, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0}}),
         {{'d', "0", true, 0.5}}},
        {"an unknown first character gives an untyped record and skips no value bytes",
         controlsData({{'x', '_', 'a', 0}, {'l', '_', 'b', 0}, intSeven}),
         {{'l', "b", true, 7}, {'l', "a", false}, {'d', "a", false}, {'r', "a", false}}},
        {"a text of two characters is followed by one padding byte",
         controlsData({{'r', '_', 't', 0, 'a', 'b', 0, 0}, {'l', '_', 'n', 0}, intSeven}),
         {{'r', "t", true, 0, "ab"}, {'l', "n", true, 7}}},
        {"the padding after a text reads as a record with an empty name",
         controlsData({{'r', '_', 't', 0, 'a', 0, 0, 0}, {'l', '_', 'n', 0}, intSeven}),
         {{'l', "", false}, {'r', "t", true, 0, "a"}, {'l', "n", true, 7}}},
        {"a double cut short at the end is dropped",
         controlsData({{'l', '_', 'n', 0}, intSeven, {'d', '_', '0', 0, 0x3F, 0xE0, 0, 0}}),
         {{'l', "n", true, 7}, {'d', "0", false}}},
        {"an int32 cut short is dropped", controlsData({{'l', '_', 'n', 0, 0, 0}}), {{'l', "n", false}}},
        {"a text without its zero byte is dropped",
         controlsData({{'r', '_', 't', 0, 'a', 'b', 'c', 'd'}}),
         {{'r', "t", false}}},
        {"a name field without a zero byte ends at the data's end",
         controlsData({{'l', '_', 'n', 0}, intSeven, {'l', '_', 'z', 'z', 'z'}}),
         {{'l', "n", true, 7}, {'l', "zzz", false}}},
        {"a name field stops after 255 bytes and the byte after it is skipped",
         controlsData({Bytes(256, 'x'), {'l', '_', 'z', 0}, intSeven}),
         {{'l', "z", true, 7}}},
        {"wrong header", {1, 1, 1, 2, 'l', '_', 'n', 0, 0, 0, 0, 7}, {{'l', "n", false}}},
        {"header only", controlsData({}), {{'l', "", false}}},
        {"no data", {}, {{'l', "", false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        const ChunkBuffer chunk = ChunkBuffer::holding(c.data, AAX_FourCC("elck"), 3);
        AAX_CChunkDataParser parser;
        parser.LoadChunk(chunk.get());
        // The version comes from the chunk's own field, so 3 is expected even where the header is
        // wrong or there is no data.
        EXPECT_EQ(parser.GetChunkVersion(), 3);
        expectLookups(parser, c.lookups);
    }
}

TEST(ChunkDataParser, ASizeBelowTheDataIsRespectedAndANegativeSizeReadsNothing)
{
    ChunkBuffer chunk = ChunkBuffer::holding(controlsData({{'l', '_', 'n', 0}, {0, 0, 0, 7}}));
    AAX_CChunkDataParser parser;
    // The buffer holds all 12 bytes throughout and only fSize changes: 11 cuts the integer's last
    // byte, 4 leaves just the header and 3 not even that. The smallest int32 is written as a
    // subtraction because 2147483648 does not fit an int.
    for (const int32_t size : {11, 4, 3, 0, -1, -2147483647 - 1})
    {
        SCOPED_TRACE(size);
        chunk.get()->fSize = size;
        parser.LoadChunk(chunk.get());
        EXPECT_FALSE(parser.FindInt32("n", nullptr));
    }
    parser.LoadChunk(nullptr);
    EXPECT_EQ(parser.GetChunkVersion(), -1);
}

TEST(ChunkDataParser, FloatAndInt16RecordsAreReadAndWrittenBackAlthoughNoLookupServesThem)
{
    // The values are 0.25, -2 and 2.0. The int16 takes two bytes and two of padding. The double
    // stands last, so a miscounted value before it would shift its bytes and spoil the comparison
    // at the end.
    const Bytes data = controlsData({{'f', '_', 'g', 0, 0x3E, 0x80, 0, 0},
                                     {'s', '_', 'h', 0, 0xFF, 0xFE, 0, 0},
                                     {'d', '_', 'i', 0, 0x40, 0, 0, 0, 0, 0, 0, 0}});
    const ChunkBuffer chunk = ChunkBuffer::holding(data);
    AAX_CChunkDataParser parser;
    parser.LoadChunk(chunk.get());
    EXPECT_FALSE(parser.FindDouble("g", nullptr));
    EXPECT_FALSE(parser.FindInt32("h", nullptr));
    EXPECT_EQ(written(parser), data);
}

TEST(ChunkDataParser, WrittenRecordsReadBack)
{
    AAX_CChunkDataParser writer;
    writer.AddDouble("0", -0.125);
    writer.AddInt32("10", -2147483647 - 1);
    writer.AddString("name", AAX_CString("two words"));
    writer.AddDouble("nan", std::nan(""));
    const ChunkBuffer chunk = ChunkBuffer::holding(written(writer), AAX_FourCC("elck"), -1);

    AAX_CChunkDataParser reader;
    reader.LoadChunk(chunk.get());
    EXPECT_EQ(reader.GetChunkVersion(), -1);
    expectLookups(
        reader,
        {{'d', "0", true, -0.125}, {'l', "10", true, -2147483648.0}, {'r', "name", true, 0, "two words"}});
    // NaN is not equal to itself, so it cannot go through the EXPECT_EQ in expectLookups.
    double nan = 0.0;
    EXPECT_TRUE(reader.FindDouble("nan", &nan));
    EXPECT_TRUE(std::isnan(nan));
}

// Lookups resume after the last record found and wrap around; a name found with another type
// still becomes the last found record.
struct LookupSequence
{
    const char* description;
    std::function<void(AAX_CChunkDataParser&)> records;
    std::vector<Lookup> lookups;
};

TEST(ChunkDataParser, LookupsResumeAfterTheLastFoundRecordAndWrapAround)
{
    // In the first case "b" is record 1, so the search for "a" goes on at record 2 and gives 3,
    // then wraps to record 0 and gives 1, then passes record 1 and gives 3 again.
    const LookupSequence sequences[] = {
        {"a repeated name is found after the last hit first",
         [](auto& p)
         {
             p.AddInt32("a", 1);
             p.AddInt32("b", 2);
             p.AddInt32("a", 3);
         },
         {{'l', "b", true, 2}, {'l', "a", true, 3}, {'l', "a", true, 1}, {'l', "a", true, 3}}},
        {"after the second record the third is examined first, then the first by wrapping",
         [](auto& p)
         {
             p.AddInt32("0", 0);
             p.AddInt32("1", 1);
             p.AddInt32("2", 2);
             p.AddInt32("3", 3);
         },
         {{'l', "1", true, 1},
          {'l', "2", true, 2},
          {'l', "0", true, 0},
          {'l', "missing", false},
          {'l', "1", true, 1}}},
        {"a hit of the wrong type moves the search on",
         [](auto& p)
         {
             // FindDouble stops at this record by its name and fails on its type. The next search
             // starts behind it and so reaches 7, not 1.
             p.AddInt32("a", 1);
             p.AddDouble("b", 0.5);
             p.AddInt32("a", 7);
         },
         {{'d', "a", false}, {'l', "a", true, 7}, {'d', "b", true, 0.5}}},
        {"a null name looks for the empty one",
         [](auto& p) { p.AddInt32("", 4); },
         {{'l', nullptr, true, 4}}},
        {"nothing to search", [](auto&) {}, {{'l', "a", false}}},
    };
    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE(sequence.description);
        // A new parser for each sequence, since the position left by one would change the hits of
        // the next.
        AAX_CChunkDataParser parser;
        sequence.records(parser);
        expectLookups(parser, sequence.lookups);
    }
}

} // namespace
