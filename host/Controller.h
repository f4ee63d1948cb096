// The host's controller of one instance: sample rate, stem formats, latency, and the packets the
// plug-in posts into its render context. Version 2 is answered only when switched on.
#pragma once

#include "PacketTarget.h"
#include "RefCounted.h"
#include "aax_support/acf/AAX_IACFController.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace aaxhost
{

// Gives a plug-in instance one object to query for its settings and to send latency values,
// packets and notifications to, with records of that traffic for the host to read back. The
// settings are const from construction on; the target, the effect pointer and the records can
// change later and sit beside the mutex. The host sets the two pointers and reads the records
// through accessors that return by value, while the plug-in comes in through the overridden
// interface methods.
struct ControllerSettings
{
    float sampleRate = 48000.0f;
    int32_t inputStemFormat = 0x00010002;
    int32_t outputStemFormat = 0x00010002;
    bool answersV2 = true;
};

// Owns its payload bytes, so a record stays valid after the sender's buffer is gone.
struct PacketRecord
{
    uint32_t fieldIndex = 0;
    std::vector<uint8_t> payload;
    acfRESULT result = 0;
};

// An empty data vector stands for no bytes at all; the record has no flag that tells a
// notification without data from one sent with size zero.
struct NotificationRecord
{
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

class Controller final : public RefCounted<AAX_IACFController_V2>
{
public:
    explicit Controller(const ControllerSettings& settings);

    // The render context that receives posted packets; null refuses them.
    void setPacketTarget(PacketTarget* target);
    // The instance's effect object, answered to effect-parameters queries (borrowed; null forgets it).
    void setEffect(IACFUnknown* effect);

    // These three return whole vectors by value, so a caller holds a snapshot that later calls
    // from the plug-in cannot change or invalidate.
    std::vector<int32_t> latencyReports() const;
    std::vector<PacketRecord> packets() const;
    std::vector<NotificationRecord> notifications() const;

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    acfRESULT GetEffectID(void* effectIDOut) const override;
    acfRESULT GetSampleRate(float* sampleRate) const override;
    acfRESULT GetInputStemFormat(int32_t* stemFormat) const override;
    acfRESULT GetOutputStemFormat(int32_t* stemFormat) const override;
    acfRESULT GetSignalLatency(int32_t* samples) const override;
    acfRESULT GetCycleCount(int32_t which, int32_t* cycles) const override;
    acfRESULT GetTODLocation(int64_t* location) const override;
    acfRESULT SetSignalLatency(int32_t samples) override;
    acfRESULT SetCycleCount(int32_t* which, int32_t* cycles, int32_t count) override;
    acfRESULT PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size) override;
    acfRESULT GetCurrentMeterValue(uint32_t meterID, float* value) const override;
    acfRESULT GetMeterPeakValue(uint32_t meterID, float* value) const override;
    acfRESULT ClearMeterPeakValue(uint32_t meterID) const override;
    acfRESULT GetMeterClipped(uint32_t meterID, bool* clipped) const override;
    acfRESULT ClearMeterClipped(uint32_t meterID) const override;
    acfRESULT GetMeterCount(uint32_t* count) const override;
    acfRESULT GetNextMIDIPacket(uint32_t* port, void* packet) override;
    acfRESULT SendNotification(uint32_t type, const void* data, uint32_t size) override;
    acfRESULT SendNotificationWithoutData(uint32_t type) override;
    acfRESULT GetHybridSignalLatency(int64_t* samples) const override;
    acfRESULT GetCurrentAutomationTimestamp(uint32_t* timestamp) const override;

private:
    const ControllerSettings settings;
    // Mutable so that const methods can lock it too.
    mutable std::mutex lock;
    // A plain pointer that owns nothing: the target must outlive its use here, or be replaced by
    // null before it goes.
    PacketTarget* packetTarget = nullptr;
    IACFUnknown* effect = nullptr;
    int32_t latency = 0;
    std::vector<int32_t> latencies;
    std::vector<PacketRecord> postedPackets;
    std::vector<NotificationRecord> sentNotifications;
};

} // namespace aaxhost
