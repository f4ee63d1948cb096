// Forwards the controller operations to the host's controller interfaces of one instance, taken
// once at construction; a missing version answers -20004 (version 1) or -20009 (version 2).
#pragma once

#include "aax_support/AAX_IController.h"
#include "aax_support/acf/AAX_IACFController.h"

// SendNotification, SendNotificationWithoutData, GetHybridSignalLatency and
// GetCurrentAutomationTimestamp exist only in the host's version 2 table, so they depend on
// mControllerV2; the other operations are in the version 1 table. The declaration order here
// differs from the host's table, so a host controller pointer cannot stand in for this type.
class AAX_VController : public AAX_IController
{
public:
    // The host unknown may be null; it is not kept.
    explicit AAX_VController(IACFUnknown* hostUnknown);
    ~AAX_VController() override;
    // A member-wise copy would duplicate the raw host pointers without adding a reference for
    // either.
    AAX_VController(const AAX_VController&) = delete;
    AAX_VController& operator=(const AAX_VController&) = delete;

    AAX_Result GetEffectID(void* effectIDOut) const override;
    AAX_Result GetSampleRate(float* sampleRate) const override;
    AAX_Result GetInputStemFormat(int32_t* stemFormat) const override;
    AAX_Result GetOutputStemFormat(int32_t* stemFormat) const override;
    AAX_Result GetSignalLatency(int32_t* samples) const override;
    AAX_Result GetCycleCount(int32_t which, int32_t* cycles) const override;
    AAX_Result GetTODLocation(int64_t* location) const override;
    AAX_Result SetSignalLatency(int32_t samples) override;
    AAX_Result SetCycleCount(int32_t* which, int32_t* cycles, int32_t count) override;
    AAX_Result PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size) override;
    // Stands among version 1 operations here, but is slot 20 in the host's version 2 table.
    AAX_Result SendNotification(uint32_t type, const void* data, uint32_t size) override;
    AAX_Result GetCurrentMeterValue(uint32_t meterID, float* value) const override;
    AAX_Result GetMeterPeakValue(uint32_t meterID, float* value) const override;
    AAX_Result ClearMeterPeakValue(uint32_t meterID) const override;
    AAX_Result GetMeterCount(uint32_t* count) const override;
    AAX_Result GetMeterClipped(uint32_t meterID, bool* clipped) const override;
    AAX_Result ClearMeterClipped(uint32_t meterID) const override;
    AAX_Result GetNextMIDIPacket(uint32_t* port, void* packet) override;
    AAX_Result SendNotificationWithoutData(uint32_t type) override;
    // Without version 2 the latency reads as 0.
    AAX_Result GetHybridSignalLatency(int64_t* samples) const override;
    AAX_Result GetCurrentAutomationTimestamp(uint32_t* timestamp) const override;

private:
    AAX_IACFController* mController = nullptr;
    // Kept as a second pointer although its type derives from version 1: a host may offer only the
    // older interface, and then this one is null while mController still works.
    AAX_IACFController_V2* mControllerV2 = nullptr;
};
