/*
 * Pins the conversions between stem format codes, channel counts and arrangement names. One test
 * looks up codes, known and unknown; the other goes from a channel count to a code and back.
 * Unknown input gives 0 channels, a null name or the "none" format.
 */
#include "aax_client/StemFormats.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace AAXClasses;

// Too large for a positive int32_t, hence the unsigned literal and the cast; the result is
// negative.
constexpr int32_t kNone = static_cast<int32_t>(0xFF9C0000u);

TEST(StemFormats, EveryTableRowConvertsToItsCountAndArrangement)
{
    struct Row
    {
        int32_t stemFormat;
        int channels;
        const char* arrangement;
    };
    // In the known rows the low 16 bits equal the channel count, yet the whole code must match:
    // 0x00000002 gives 0 channels, not 2.
    const Row rows[] = {
        {kNone, 0, nullptr},
        {0x00000001, 1, "M"},
        {0x00010002, 2, "L R"},
        {0x00020003, 3, "L C R"},
        {0x00030004, 4, "L C R S"},
        {0x00040004, 4, "L R Ls Rs"},
        {0x00050005, 5, "L C R Ls Rs"},
        {0x00060006, 6, "L C R Ls Rs LFE"},
        {0x00070006, 6, "L C R Ls Cs Rs"},
        {0x00080007, 7, "L C R Ls Cs Rs LFE"},
        {0x00090007, 7, "L Lc C Rc R Ls Rs"},
        {0x000A0008, 8, "L Lc C Rc R Ls Rs LFE"},
        {0x000B0007, 7, "L C R Lss Rss Lsr Rsr"},
        {0x000C0008, 8, "L C R Lss Rss Lsr Rsr LFE"},
        // Not in the table.
        {0, 0, nullptr},
        {0x00000002, 0, nullptr},
        {0x000D0008, 0, nullptr},
        {-1, 0, nullptr},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(channelsForStemFormat(row.stemFormat), row.channels) << std::hex << row.stemFormat;
        const char* name = arrangementNameForStemFormat(row.stemFormat);
        if (row.arrangement == nullptr)
        {
            EXPECT_EQ(name, nullptr) << std::hex << row.stemFormat;
        }
        else
        {
            EXPECT_STREQ(name, row.arrangement) << std::hex << row.stemFormat;
        }
    }
}

TEST(StemFormats, ChannelCountsMapToOneFormatEachAndBack)
{
    // Indexed by channel count. Where formats share a count, one is chosen: 4 gives 0x00040004,
    // not 0x00030004, so code to count to code need not return the first code.
    const int32_t expected[] = {kNone,      0x00000001, 0x00010002, 0x00020003, 0x00040004,
                                0x00050005, 0x00060006, 0x000B0007, 0x000C0008};
    for (int channels = 0; channels <= 8; ++channels)
    {
        const int32_t stemFormat = stemFormatForChannels(channels);
        EXPECT_EQ(stemFormat, expected[channels]) << channels;
        EXPECT_EQ(channelsForStemFormat(stemFormat), channels) << channels;
    }
    for (const int channels : {9, -1, 64, -100})
    {
        EXPECT_EQ(stemFormatForChannels(channels), kNone) << channels;
    }
    EXPECT_EQ(kStemFormatNone, kNone);
}

} // namespace
