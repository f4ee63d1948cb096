// Conversions between the host's stem formats and JUCE's channel counts and speaker-arrangement
// texts. A stem format holds the channel count in its low 16 bits and a signed layout number in
// its high 16 bits.
#pragma once

#include <cstdint>

namespace AAXClasses
{

// Layout number -100 with no channels.
constexpr int32_t kStemFormatNone = static_cast<int32_t>(0xFF9C0000u);

// Counts without a format of their own give kStemFormatNone.
int32_t stemFormatForChannels(int numChannels);
// 0 for none and for any format not in the table.
int channelsForStemFormat(int32_t stemFormat);
// A constant text, or null for none and for any format not in the table.
const char* arrangementNameForStemFormat(int32_t stemFormat);

} // namespace AAXClasses
