/*
 * Maps between the host's stem format numbers and channel counts through two constant tables. One
 * table lists formats with their channel count and arrangement text, and two of the lookups search
 * it; the other is indexed by channel count and names one format per count. The two directions are
 * therefore not exact inverses: 0x00030004 gives 4 channels, but 4 channels give 0x00040004.
 */
#include "aax_client/StemFormats.h"

#include <cstddef>
#include <iterator>

namespace AAXClasses
{
namespace
{

struct StemFormatEntry
{
    int32_t stemFormat;
    int channels;
    const char* arrangementName;
};

constexpr StemFormatEntry kStemFormats[] = {
    {kStemFormatNone, 0, nullptr},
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
};

// Index = channel count. Four channels take the four-speaker "L R Ls Rs" form.
constexpr int32_t kStemFormatByChannels[] = {
    kStemFormatNone, 0x00000001, 0x00010002, 0x00020003, 0x00040004,
    0x00050005,      0x00060006, 0x000B0007, 0x000C0008,
};

const StemFormatEntry* findStemFormat(int32_t stemFormat)
{
    for (const auto& entry : kStemFormats)
    {
        if (entry.stemFormat == stemFormat)
        {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

int32_t stemFormatForChannels(int numChannels)
{
    // The table covers 0 to 8 channels; a negative count or one of 9 and more must not reach the
    // indexing below.
    if (numChannels < 0 || static_cast<std::size_t>(numChannels) >= std::size(kStemFormatByChannels))
    {
        return kStemFormatNone;
    }
    return kStemFormatByChannels[numChannels];
}

int channelsForStemFormat(int32_t stemFormat)
{
    const StemFormatEntry* entry = findStemFormat(stemFormat);
    return entry != nullptr ? entry->channels : 0;
}

const char* arrangementNameForStemFormat(int32_t stemFormat)
{
    const StemFormatEntry* entry = findStemFormat(stemFormat);
    return entry != nullptr ? entry->arrangementName : nullptr;
}

} // namespace AAXClasses
