// The effect's fixed characteristics: names, IDs, category and its three channel layouts.
#pragma once

#include "aax_support/acf/AAX_SPlugInChunk.h"

#include <cstdint>

namespace AAXClasses
{

constexpr const char* kPlugInName = "LKH Ombrette";
constexpr const char* kManufacturerName = "Larkhollow";
constexpr const char* kEffectIdentifier = "PLUGIN_AAX_BUNDLE";
constexpr uint32_t kPackageVersion = 0x00010000; // 1.0.0
constexpr uint32_t kPlugInCategory = 0x20;       // modulation
constexpr int32_t kPageTableResourceType = 1;
constexpr const char* kPageTableFileName = "LKH Ombrette.dpm.xml";
constexpr uint32_t kManufacturerID = AAX_FourCC("LKHa");
constexpr uint32_t kProductID = AAX_FourCC("LKoM");

struct ChannelLayout
{
    int16_t inputs;
    int16_t outputs;
};

// The layouts in the order they are described; the position is the layout index.
constexpr ChannelLayout kChannelLayouts[] = {{1, 1}, {1, 2}, {2, 2}};
constexpr int kNumChannelLayouts = 3;
constexpr uint32_t kNativePlugInIDs[kNumChannelLayouts] = {AAX_FourCC("vqmm"), AAX_FourCC("vqms"),
                                                           AAX_FourCC("vqss")};
constexpr uint32_t kAudioSuitePlugInIDs[kNumChannelLayouts] = {AAX_FourCC("vqam"), AAX_FourCC("vqam"),
                                                               AAX_FourCC("vqas")};
// Layouts with more channels than this on either side are not described.
constexpr int kMaxLayoutChannels = 8;

// Render-context fields, by index.
enum RenderField : int32_t
{
    kFieldAudioIn = 0,
    kFieldAudioOut = 1,
    kFieldBufferLength = 2,
    kFieldBypass = 3,
    kFieldMidiNode = 4,
    kFieldInstanceLink = 5,
};

constexpr uint32_t kBypassPacketSize = 4;
constexpr int32_t kBypassPortType = 1;
constexpr int32_t kMidiNodeTypeLocalInput = 0;
constexpr uint32_t kMidiChannelMaskAll = 0xFFFF;
constexpr int32_t kInstanceLinkSize = 8;

// Property numbers of the component property maps.
enum ComponentProperty : uint32_t
{
    kPropertyManufacturerID = 11,
    kPropertyProductID = 12,
    kPropertyNativePlugInID = 13,
    kPropertyAudioSuitePlugInID = 14,
    kPropertyInputStemFormat = 51,
    kPropertyOutputStemFormat = 52,
    kPropertyCanBypass = 60,
    kPropertyMultiMonoSupport = 304,
};

} // namespace AAXClasses
