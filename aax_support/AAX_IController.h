// The plug-in's view of the host's controller of one instance: sample rate, stem formats,
// latency, packets for the render context, and further controller services.
#pragma once

#include "aax_support/AAX_Errors.h"

#include <cstdint>

class AAX_IController
{
public:
    virtual ~AAX_IController() = default;
    virtual AAX_Result GetEffectID(void* effectIDOut) const = 0;
    virtual AAX_Result GetSampleRate(float* sampleRate) const = 0;
    // The caller presets "no stem format" and keeps it when the host writes nothing.
    virtual AAX_Result GetInputStemFormat(int32_t* stemFormat) const = 0;
    virtual AAX_Result GetOutputStemFormat(int32_t* stemFormat) const = 0;
    virtual AAX_Result GetSignalLatency(int32_t* samples) const = 0;
    virtual AAX_Result GetCycleCount(int32_t which, int32_t* cycles) const = 0;
    virtual AAX_Result GetTODLocation(int64_t* location) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    virtual AAX_Result SetCycleCount(int32_t* which, int32_t* cycles, int32_t count) = 0;
    // Delivers size bytes at payload to the render context's field.
    virtual AAX_Result PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size) = 0;
    virtual AAX_Result SendNotification(uint32_t type, const void* data, uint32_t size) = 0;
    virtual AAX_Result GetCurrentMeterValue(uint32_t meterID, float* value) const = 0;
    virtual AAX_Result GetMeterPeakValue(uint32_t meterID, float* value) const = 0;
    virtual AAX_Result ClearMeterPeakValue(uint32_t meterID) const = 0;
    virtual AAX_Result GetMeterCount(uint32_t* count) const = 0;
    virtual AAX_Result GetMeterClipped(uint32_t meterID, bool* clipped) const = 0;
    virtual AAX_Result ClearMeterClipped(uint32_t meterID) const = 0;
    virtual AAX_Result GetNextMIDIPacket(uint32_t* port, void* packet) = 0;
    virtual AAX_Result SendNotificationWithoutData(uint32_t type) = 0;
    virtual AAX_Result GetHybridSignalLatency(int64_t* samples) const = 0;
    virtual AAX_Result GetCurrentAutomationTimestamp(uint32_t* timestamp) const = 0;
};
