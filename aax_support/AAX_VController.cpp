/*
 * Forwards controller calls to the host through two interfaces of the same host object, obtained
 * separately at construction and released at destruction. Most operations go to the first version;
 * notifications, hybrid latency and the automation timestamp go to the second. The result code
 * tells which one was absent: -20004 for the first, -20009 for the second. Otherwise the host's
 * own result comes back unchanged.
 */
#include "aax_support/AAX_VController.h"

#include "aax_support/HostInterfaceReference.h"

// The two queries are independent, so a host that knows only the first version leaves just
// mControllerV2 null and the basic operations keep working.
AAX_VController::AAX_VController(IACFUnknown* hostUnknown)
    : mController(acf::queryHostInterface<AAX_IACFController>(hostUnknown, IID_IAAXControllerV1)),
      mControllerV2(acf::queryHostInterface<AAX_IACFController_V2>(hostUnknown, IID_IAAXControllerV2))
{
}

// Each successful query took its own reference, so both pointers are released, in the reverse
// order of the queries.
AAX_VController::~AAX_VController()
{
    acf::releaseHostInterface(mControllerV2);
    acf::releaseHostInterface(mController);
}

AAX_Result AAX_VController::GetEffectID(void* effectIDOut) const
{
    return mController != nullptr ? mController->GetEffectID(effectIDOut) : AAX_ERROR_NULL_OBJECT;
}

// Without a controller sampleRate is not written; a caller that ignores the result must preset it.
AAX_Result AAX_VController::GetSampleRate(float* sampleRate) const
{
    return mController != nullptr ? mController->GetSampleRate(sampleRate) : AAX_ERROR_NULL_OBJECT;
}

// A missing controller also leaves the output alone, so the caller's preset "no stem format"
// survives that case too.
AAX_Result AAX_VController::GetInputStemFormat(int32_t* stemFormat) const
{
    return mController != nullptr ? mController->GetInputStemFormat(stemFormat) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::GetOutputStemFormat(int32_t* stemFormat) const
{
    return mController != nullptr ? mController->GetOutputStemFormat(stemFormat) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::GetSignalLatency(int32_t* samples) const
{
    return mController != nullptr ? mController->GetSignalLatency(samples) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::GetCycleCount(int32_t which, int32_t* cycles) const
{
    return mController != nullptr ? mController->GetCycleCount(which, cycles) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::GetTODLocation(int64_t* location) const
{
    return mController != nullptr ? mController->GetTODLocation(location) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::SetSignalLatency(int32_t samples)
{
    return mController != nullptr ? mController->SetSignalLatency(samples) : AAX_ERROR_NULL_OBJECT;
}

// Both arrays are passed on unread and must hold count entries each.
AAX_Result AAX_VController::SetCycleCount(int32_t* which, int32_t* cycles, int32_t count)
{
    return mController != nullptr ? mController->SetCycleCount(which, cycles, count) : AAX_ERROR_NULL_OBJECT;
}

// Neither the field index nor the size is checked against the description here; payload must have
// at least size readable bytes.
AAX_Result AAX_VController::PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size)
{
    return mController != nullptr ? mController->PostPacket(fieldIndex, payload, size)
                                  : AAX_ERROR_NULL_OBJECT;
}

// Needs the second version: with only the first, the answer is -20009 and nothing is sent.
AAX_Result AAX_VController::SendNotification(uint32_t type, const void* data, uint32_t size)
{
    return mControllerV2 != nullptr ? mControllerV2->SendNotification(type, data, size)
                                    : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VController::GetCurrentMeterValue(uint32_t meterID, float* value) const
{
    return mController != nullptr ? mController->GetCurrentMeterValue(meterID, value) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::GetMeterPeakValue(uint32_t meterID, float* value) const
{
    return mController != nullptr ? mController->GetMeterPeakValue(meterID, value) : AAX_ERROR_NULL_OBJECT;
}

// The const covers only this wrapper, whose pointer stays the same; the call still clears a value
// on the host's side.
AAX_Result AAX_VController::ClearMeterPeakValue(uint32_t meterID) const
{
    return mController != nullptr ? mController->ClearMeterPeakValue(meterID) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::GetMeterCount(uint32_t* count) const
{
    return mController != nullptr ? mController->GetMeterCount(count) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::GetMeterClipped(uint32_t meterID, bool* clipped) const
{
    return mController != nullptr ? mController->GetMeterClipped(meterID, clipped) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::ClearMeterClipped(uint32_t meterID) const
{
    return mController != nullptr ? mController->ClearMeterClipped(meterID) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::GetNextMIDIPacket(uint32_t* port, void* packet)
{
    return mController != nullptr ? mController->GetNextMIDIPacket(port, packet) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VController::SendNotificationWithoutData(uint32_t type)
{
    return mControllerV2 != nullptr ? mControllerV2->SendNotificationWithoutData(type)
                                    : AAX_ERROR_UNIMPLEMENTED;
}

// The one operation here that fills its output without the host: lacking the second version it
// reports a latency of 0 along with the error, so a caller that ignores the result still reads a
// defined number.
AAX_Result AAX_VController::GetHybridSignalLatency(int64_t* samples) const
{
    if (mControllerV2 == nullptr)
    {
        // A null output is tolerated only on this path; with the second version present the
        // pointer goes to the host untested.
        if (samples != nullptr)
        {
            *samples = 0;
        }
        return AAX_ERROR_UNIMPLEMENTED;
    }
    return mControllerV2->GetHybridSignalLatency(samples);
}

// Unlike GetHybridSignalLatency, this leaves the output unwritten when the second version is
// absent.
AAX_Result AAX_VController::GetCurrentAutomationTimestamp(uint32_t* timestamp) const
{
    return mControllerV2 != nullptr ? mControllerV2->GetCurrentAutomationTimestamp(timestamp)
                                    : AAX_ERROR_UNIMPLEMENTED;
}
