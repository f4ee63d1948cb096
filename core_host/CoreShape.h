// What the plug-in reads of a core's record once, at binding: the counts it sizes its tables by and
// the function pointers it calls. A core whose record is unusable is refused there, so nothing later
// calls through a null pointer or sizes a table by a count no real core has.
#pragma once

#include "VstRecords.h"

#include <string>

namespace corehost
{

// Far above any real core (the largest known declare a few thousand parameters and programs), low
// enough that the tables sized by them stay within reach: 16384 parameters take 28 MB of display
// texts.
constexpr VstInt32 kMaxCoreParameters = 16384;
constexpr VstInt32 kMaxCorePrograms = 1 << 20;
constexpr VstInt32 kMaxCoreChannels = 1024;

// The counts and flags of a bound core as they stood at binding; a negative count reads as 0.
struct CoreCounts
{
    int parameters = 0;
    int programs = 0;
    int inputs = 0;
    int outputs = 0;
    int initialDelay = 0;
    VstInt32 flags = 0; // effFlags...: which form the state blob takes, for the instance's life
};

enum class CoreShapeFault
{
    none,
    nullDispatcher,
    nullSetParameter,
    nullGetParameter,
    nullProcessReplacing,
    tooManyParameters,
    tooManyPrograms,
    tooManyChannels,
};

// Checks the record and reads its counts; `counts` is filled only when the record is usable.
CoreShapeFault readCoreShape(const AEffect& effect, CoreCounts& counts);

// A short English description of a fault, for logs and tools ("the core's record has no
// processReplacing (null)").
std::string describeCoreShapeFault(CoreShapeFault fault);

} // namespace corehost
