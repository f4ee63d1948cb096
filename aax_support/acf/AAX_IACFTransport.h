// The host's transport: tempo, meter, play state and positions. Version 2 extends version 1.
#pragma once

#include "IACFUnknown.h"

// {5CEE4EF4-6337-4359-B63B-FE58DC36543A}
constexpr acfUID IID_IAAXTransportV1 = {
    0x5CEE4EF4, 0x6337, 0x4359, {0xB6, 0x3B, 0xFE, 0x58, 0xDC, 0x36, 0x54, 0x3A}};
// {203CBD9F-982C-4FE6-A827-07480257AEC3}
constexpr acfUID IID_IAAXTransportV2 = {
    0x203CBD9F, 0x982C, 0x4FE6, {0xA8, 0x27, 0x07, 0x48, 0x02, 0x57, 0xAE, 0xC3}};

// Results come back through pointers, while the return value carries the status. Check it against
// ACF_OK before using what a pointer received.
class AAX_IACFTransport : public IACFUnknown
{
public:
    virtual acfRESULT GetCurrentTempo(double* tempo) const = 0;                            // 3
    virtual acfRESULT GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0; // 4
    virtual acfRESULT IsTransportPlaying(bool* playing) const = 0;                         // 5
    virtual acfRESULT GetCurrentTickPosition(int64_t* ticks) const = 0;                    // 6
    // The loop bounds are in ticks, like GetCurrentTickPosition and unlike the sample positions of
    // the next method.
    virtual acfRESULT GetCurrentLoopPosition(bool* looping, int64_t* loopStartTicks,
                                             int64_t* loopEndTicks) const = 0;                 // 7
    virtual acfRESULT GetCurrentNativeSampleLocation(int64_t* samplePosition) const = 0;       // 8
    // Converts a given sample position, whereas GetCurrentTickPosition reports the present one.
    virtual acfRESULT GetCustomTickPosition(int64_t* ticks, int64_t samplePosition) const = 0; // 9
    virtual acfRESULT GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                         int64_t samplePosition) const = 0; // 10
    // Divide tick positions by this value to get quarter notes. If it gives 960000, then 1440000
    // ticks are 1.5 quarters.
    virtual acfRESULT GetTicksPerQuarter(uint32_t* ticks) const = 0;        // 11
    virtual acfRESULT GetCurrentTicksPerBeat(uint32_t* ticks) const = 0;    // 12

protected:
    ~AAX_IACFTransport() = default;
};

// Slots 3 to 12 stay as in version 1. Query for IID_IAAXTransportV2 before calling 13 to 16.
class AAX_IACFTransport_V2 : public AAX_IACFTransport
{
public:
    virtual acfRESULT GetTimelineSelectionStartPosition(int64_t* samplePosition) const = 0;  // 13
    virtual acfRESULT GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const = 0;        // 14
    virtual acfRESULT GetFeetFramesInfo(int32_t* feetFramesRate, int64_t* offset) const = 0; // 15
    // Writes a 32-bit integer, unlike IsTransportPlaying with its bool. The address of a bool cast
    // to fit would have bytes beyond it overwritten.
    virtual acfRESULT IsMetronomeEnabled(int32_t* enabled) const = 0;                        // 16

protected:
    ~AAX_IACFTransport_V2() = default;
};
