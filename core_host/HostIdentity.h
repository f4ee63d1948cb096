// What the host tells the core about itself.
#pragma once

#include "VstRecords.h"

namespace corehost
{

constexpr const char* kVendorString = "Larkhollow";
constexpr const char* kProductString = "LKH_AAX";
// 'LKoM', first character in the most significant byte.
constexpr VstInt32 kCurrentPlugInId = 0x4C4B6F4D;
constexpr VstIntPtr kHostVstVersion = 2;
// Answers when the calling core has no processor yet.
constexpr VstIntPtr kFallbackSampleRate = 44100;
constexpr VstIntPtr kFallbackBlockSize = 1024;

} // namespace corehost
