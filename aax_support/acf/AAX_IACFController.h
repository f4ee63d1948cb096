// The host's controller of one instance: rate, stem formats, latency and render-context packets.
// Version 2 extends version 1's table.
#pragma once

#include "IACFUnknown.h"

// {9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E}
constexpr acfUID IID_IAAXControllerV1 = {
    0x9D5E3E3D, 0x52DC, 0x5EFB, {0x20, 0x18, 0xDE, 0x1D, 0xE2, 0xE6, 0x3F, 0x4E}};
// {4C59AA0E-D7C0-4205-8B6C-32468D42D202}
constexpr acfUID IID_IAAXControllerV2 = {
    0x4C59AA0E, 0xD7C0, 0x4205, {0x8B, 0x6C, 0x32, 0x46, 0x8D, 0x42, 0xD2, 0x02}};

// The declaration order is the binary contract with the host: after the three inherited slots,
// these methods fill 3 to 19. Signatures count as much as order, since the host's code was built
// against them.
class AAX_IACFController : public IACFUnknown
{
public:
    virtual acfRESULT GetEffectID(void* effectIDOut) const = 0;                                // 3
    virtual acfRESULT GetSampleRate(float* sampleRate) const = 0;                              // 4
    virtual acfRESULT GetInputStemFormat(int32_t* stemFormat) const = 0;                       // 5
    virtual acfRESULT GetOutputStemFormat(int32_t* stemFormat) const = 0;                      // 6
    virtual acfRESULT GetSignalLatency(int32_t* samples) const = 0;                            // 7
    virtual acfRESULT GetCycleCount(int32_t which, int32_t* cycles) const = 0;                 // 8
    virtual acfRESULT GetTODLocation(int64_t* location) const = 0;                             // 9
    virtual acfRESULT SetSignalLatency(int32_t samples) = 0;                                   // 10
    virtual acfRESULT SetCycleCount(int32_t* which, int32_t* cycles, int32_t count) = 0;       // 11
    virtual acfRESULT PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size) = 0; // 12
    virtual acfRESULT GetCurrentMeterValue(uint32_t meterID, float* value) const = 0;          // 13
    virtual acfRESULT GetMeterPeakValue(uint32_t meterID, float* value) const = 0;             // 14
    virtual acfRESULT ClearMeterPeakValue(uint32_t meterID) const = 0;                         // 15
    virtual acfRESULT GetMeterClipped(uint32_t meterID, bool* clipped) const = 0;              // 16
    virtual acfRESULT ClearMeterClipped(uint32_t meterID) const = 0;                           // 17
    // Stands after the clip operations here, whereas AAX_VController declares it before them; the
    // slot number, not the wrapper's order, is what the host follows.
    virtual acfRESULT GetMeterCount(uint32_t* count) const = 0;                                // 18
    virtual acfRESULT GetNextMIDIPacket(uint32_t* port, void* packet) = 0;                     // 19

protected:
    // Leaves the table without a destructor slot and keeps delete from compiling on this type; the
    // object's life is governed by Release.
    ~AAX_IACFController() = default;
};

// Inherits slots 3 to 19 unchanged, so its own methods begin at 20. One more method in version 1
// would take slot 20 and push SendNotification to 21, breaking version 2 for every host, so
// additions belong in a further derived interface with its own ID.
class AAX_IACFController_V2 : public AAX_IACFController
{
public:
    virtual acfRESULT SendNotification(uint32_t type, const void* data, uint32_t size) = 0; // 20
    virtual acfRESULT SendNotificationWithoutData(uint32_t type) = 0;                       // 21
    // Writes 64 bits, unlike GetSignalLatency with its 32, so the two output variables are not
    // interchangeable.
    virtual acfRESULT GetHybridSignalLatency(int64_t* samples) const = 0;                   // 22
    virtual acfRESULT GetCurrentAutomationTimestamp(uint32_t* timestamp) const = 0;         // 23

protected:
    ~AAX_IACFController_V2() = default;
};
