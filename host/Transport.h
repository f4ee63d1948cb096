// The host's transport of one instance: every answer comes from a settable state, and any query
// can be made to fail with a chosen result. Version 2 is answered only when switched on. As a real
// host's, its queries are answered on the render thread without a lock: the state is kept in
// atomic words behind a sequence count that a reader checks before and after it copies (a writer
// in between makes it copy again), and writers alone take a lock among themselves.
#pragma once

#include "RefCounted.h"
#include "aax_support/acf/AAX_IACFTransport.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>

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
    static_assert(std::is_trivially_copyable_v<TransportState>);
    static constexpr std::size_t kWords = (sizeof(TransportState) + 7) / 8;

    // The failure a query answers with, or 0.
    acfRESULT resultOf(TransportQuery query) const;
    // The words holding the state's bytes [First, End) into the same words of `out`, all from one
    // state. A single word is whole in itself.
    template <std::size_t First, std::size_t End> void snapshot(std::uint64_t (&out)[kWords]) const
    {
        constexpr std::size_t from = First / 8;
        constexpr std::size_t to = (End + 7) / 8;
        if constexpr (to - from == 1)
        {
            out[from] = words[from].load(std::memory_order_acquire);
            return;
        }
        for (;;)
        {
            const std::uint64_t before = sequence.load(std::memory_order_acquire);
            if ((before & 1) != 0)
                continue; // a writer is storing
            for (std::size_t i = from; i < to; ++i)
                out[i] = words[i].load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) == before)
                return;
        }
    }

    const bool answersV2;
    std::mutex writing;                     // between writers only
    std::atomic<std::uint64_t> sequence{0}; // odd while a writer is storing
    std::array<std::atomic<std::uint64_t>, kWords> words{};
    std::array<std::atomic<acfRESULT>, 17> results{};
};

} // namespace aaxhost
