// The host's transport of one instance: every answer comes from a settable state, and any query
// can be made to fail with a chosen result. Version 2 is answered only when switched on.
#pragma once

#include "RefCounted.h"
#include "aax_support/acf/AAX_IACFTransport.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace aaxhost
{

// Positions are in ticks of 960000 per quarter note and in samples.
struct TransportState
{
    double tempo = 120.0;
    int32_t meterNumerator = 4;
    int32_t meterDenominator = 4;
    bool playing = false;
    int64_t tickPosition = 0;
    bool looping = false;
    int64_t loopStartTicks = 0;
    int64_t loopEndTicks = 0;
    int64_t samplePosition = 0;
    // Answered for any sample position asked about.
    int64_t customTickPosition = 0;
    int32_t bars = 1;
    int32_t beats = 1;
    int64_t displayTicks = 0;
    uint32_t ticksPerQuarter = 960000;
    uint32_t ticksPerBeat = 960000;
    int64_t selectionStart = 0;
    int32_t timeCodeFrameRate = 0;
    int32_t timeCodeOffset = 0;
    int32_t feetFramesRate = 0;
    int64_t feetFramesOffset = 0;
    bool metronomeEnabled = false;
};

// The queries, by their slot in the transport's table.
enum class TransportQuery
{
    CurrentTempo = 3,
    CurrentMeter = 4,
    IsTransportPlaying = 5,
    CurrentTickPosition = 6,
    CurrentLoopPosition = 7,
    CurrentNativeSampleLocation = 8,
    CustomTickPosition = 9,
    BarBeatPosition = 10,
    TicksPerQuarter = 11,
    CurrentTicksPerBeat = 12,
    TimelineSelectionStartPosition = 13,
    TimeCodeInfo = 14,
    FeetFramesInfo = 15,
    IsMetronomeEnabled = 16,
};

class Transport final : public RefCounted<AAX_IACFTransport_V2>
{
public:
    explicit Transport(bool answersV2, const TransportState& state = {});

    void setState(const TransportState& state);
    TransportState state() const;
    // A result other than 0 is answered without writing anything; 0 restores the answer.
    void setResult(TransportQuery query, acfRESULT result);

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    acfRESULT GetCurrentTempo(double* tempo) const override;
    acfRESULT GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    acfRESULT IsTransportPlaying(bool* playing) const override;
    acfRESULT GetCurrentTickPosition(int64_t* ticks) const override;
    acfRESULT GetCurrentLoopPosition(bool* looping, int64_t* loopStartTicks,
                                     int64_t* loopEndTicks) const override;
    acfRESULT GetCurrentNativeSampleLocation(int64_t* samplePosition) const override;
    acfRESULT GetCustomTickPosition(int64_t* ticks, int64_t samplePosition) const override;
    acfRESULT GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                 int64_t samplePosition) const override;
    acfRESULT GetTicksPerQuarter(uint32_t* ticks) const override;
    acfRESULT GetCurrentTicksPerBeat(uint32_t* ticks) const override;
    acfRESULT GetTimelineSelectionStartPosition(int64_t* samplePosition) const override;
    acfRESULT GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const override;
    acfRESULT GetFeetFramesInfo(int32_t* feetFramesRate, int64_t* offset) const override;
    acfRESULT IsMetronomeEnabled(int32_t* enabled) const override;

private:
    // The state to answer from, or the failure to answer with (result not 0).
    acfRESULT read(TransportQuery query, TransportState& out) const;

    const bool answersV2;
    mutable std::mutex lock;
    TransportState current;
    std::array<acfRESULT, 17> results{};
};

} // namespace aaxhost
