/*
 * Answers the calls an effect makes to its host and records some of them for later reading. Sample
 * rate and stem formats come from the settings, packets go on to the packet target, and latency
 * reports, packets and notifications are kept in lists. Meters, cycle counts and MIDI have no
 * source here and give zeros, plain success or a null-object result. One mutex guards the changing
 * state and is released before calls into the effect or the packet target.
 */
#include "Controller.h"

#include "HostResults.h"
#include "aax_support/acf/AAX_IACFEffectParameters.h"

namespace aaxhost
{

namespace
{
// Refuses a null output for the getters. T is deduced from both arguments, so a plain 0 for an
// int64_t needs the type spelled out, as in write<int64_t>(location, 0).
template <typename T> acfRESULT write(T* out, T value)
{
    if (out == nullptr)
        return kResultInvalidArgument;
    *out = value;
    return ACF_OK;
}
} // namespace

Controller::Controller(const ControllerSettings& settings_) : settings(settings_) {}

void Controller::setPacketTarget(PacketTarget* target)
{
    std::lock_guard<std::mutex> guard(lock);
    packetTarget = target;
}

void Controller::setEffect(IACFUnknown* effect_)
{
    std::lock_guard<std::mutex> guard(lock);
    // No reference is added, so the effect's owner has to keep it alive while it is set here.
    effect = effect_;
}

std::vector<int32_t> Controller::latencyReports() const
{
    // The list is copied under the lock, so the caller can walk its copy while new reports arrive.
    // The packet and notification lists work the same way.
    std::lock_guard<std::mutex> guard(lock);
    return latencies;
}

std::vector<PacketRecord> Controller::packets() const
{
    std::lock_guard<std::mutex> guard(lock);
    return postedPackets;
}

std::vector<NotificationRecord> Controller::notifications() const
{
    std::lock_guard<std::mutex> guard(lock);
    return sentNotifications;
}

acfRESULT Controller::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    if (iid == IID_IACFUnknown || iid == IID_IAAXControllerV1 ||
        (settings.answersV2 && iid == IID_IAAXControllerV2))
        return answer(interfaceOut);
    // An editor finds its effect object through the controller it was given.
    if (iid == IID_IAAXEffectParametersV1 || iid == IID_IAAXEffectParametersV2)
    {
        // The pointer is copied under the lock and queried after its release: std::mutex is not
        // recursive, so an effect that called back into a locking method would deadlock.
        IACFUnknown* target = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock);
            target = effect;
        }
        if (target != nullptr)
            return target->QueryInterface(iid, interfaceOut);
    }
    return refuse(interfaceOut);
}

acfRESULT Controller::GetEffectID(void* effectIDOut) const
{
    // The host has no effect ID text of its own to give.
    return effectIDOut == nullptr ? kResultInvalidArgument : AAX_ERROR_UNIMPLEMENTED;
}

acfRESULT Controller::GetSampleRate(float* sampleRate) const
{
    return write(sampleRate, settings.sampleRate);
}

acfRESULT Controller::GetInputStemFormat(int32_t* stemFormat) const
{
    return write(stemFormat, settings.inputStemFormat);
}

acfRESULT Controller::GetOutputStemFormat(int32_t* stemFormat) const
{
    return write(stemFormat, settings.outputStemFormat);
}

acfRESULT Controller::GetSignalLatency(int32_t* samples) const
{
    std::lock_guard<std::mutex> guard(lock);
    return write(samples, latency);
}

acfRESULT Controller::GetCycleCount(int32_t, int32_t* cycles) const
{
    return write(cycles, 0);
}

acfRESULT Controller::GetTODLocation(int64_t* location) const
{
    return write<int64_t>(location, 0);
}

acfRESULT Controller::SetSignalLatency(int32_t samples)
{
    std::lock_guard<std::mutex> guard(lock);
    // The getter gives only the latest value, while the list keeps each report: 64 and then 128
    // reads as 128, with both in the list.
    latency = samples;
    latencies.push_back(samples);
    return ACF_OK;
}

acfRESULT Controller::SetCycleCount(int32_t*, int32_t*, int32_t)
{
    // Succeeds without using the arguments; GetCycleCount goes on giving 0.
    return ACF_OK;
}

acfRESULT Controller::PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size)
{
    PacketTarget* target = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        target = packetTarget;
    }
    // Refused packets are recorded too, with their result. A null payload reaches the target only
    // with size 0.
    PacketRecord record;
    record.fieldIndex = fieldIndex;
    if (payload == nullptr && size > 0)
        record.result = kResultInvalidArgument;
    else if (target == nullptr)
        record.result = AAX_ERROR_NULL_OBJECT;
    else // outside the lock: the target waits for a block in progress to finish
        record.result = target->deliverPacket(fieldIndex, payload, size);
    if (payload != nullptr)
    {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        record.payload.assign(bytes, bytes + size);
    }
    // Taken out before the record is moved into the list.
    const acfRESULT result = record.result;
    std::lock_guard<std::mutex> guard(lock);
    // Added after delivery, so with several posting threads the list follows the order of
    // finishing, not of calling.
    postedPackets.push_back(std::move(record));
    return result;
}

acfRESULT Controller::GetCurrentMeterValue(uint32_t, float* value) const
{
    return write(value, 0.0f);
}

acfRESULT Controller::GetMeterPeakValue(uint32_t, float* value) const
{
    return write(value, 0.0f);
}

acfRESULT Controller::ClearMeterPeakValue(uint32_t) const
{
    // No peak is stored, so there is nothing to clear.
    return ACF_OK;
}

acfRESULT Controller::GetMeterClipped(uint32_t, bool* clipped) const
{
    return write(clipped, false);
}

acfRESULT Controller::ClearMeterClipped(uint32_t) const
{
    return ACF_OK;
}

acfRESULT Controller::GetMeterCount(uint32_t* count) const
{
    return write(count, 0u);
}

acfRESULT Controller::GetNextMIDIPacket(uint32_t*, void*)
{
    // No MIDI is queued for the controller: nothing to hand out.
    return AAX_ERROR_NULL_OBJECT;
}

acfRESULT Controller::SendNotification(uint32_t type, const void* data, uint32_t size)
{
    std::lock_guard<std::mutex> guard(lock);
    NotificationRecord record{type, {}};
    // With null data the size is ignored and the record stays empty, which the variant without
    // data relies on.
    if (data != nullptr)
        record.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    sentNotifications.push_back(std::move(record));
    return ACF_OK;
}

acfRESULT Controller::SendNotificationWithoutData(uint32_t type)
{
    // Must not hold the lock here, because SendNotification takes it.
    return SendNotification(type, nullptr, 0);
}

acfRESULT Controller::GetHybridSignalLatency(int64_t* samples) const
{
    // Stays 0 whatever SetSignalLatency was given.
    return write<int64_t>(samples, 0);
}

acfRESULT Controller::GetCurrentAutomationTimestamp(uint32_t* timestamp) const
{
    return write(timestamp, 0u);
}

} // namespace aaxhost
