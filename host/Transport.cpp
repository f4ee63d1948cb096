#include "Transport.h"

#include "HostResults.h"

namespace aaxhost
{

Transport::Transport(bool answersV2_, const TransportState& state) : answersV2(answersV2_), current(state) {}

void Transport::setState(const TransportState& state)
{
    std::lock_guard<std::mutex> guard(lock);
    current = state;
}

TransportState Transport::state() const
{
    std::lock_guard<std::mutex> guard(lock);
    return current;
}

void Transport::setResult(TransportQuery query, acfRESULT result)
{
    std::lock_guard<std::mutex> guard(lock);
    results.at(static_cast<std::size_t>(query)) = result;
}

acfRESULT Transport::read(TransportQuery query, TransportState& out) const
{
    std::lock_guard<std::mutex> guard(lock);
    out = current;
    return results[static_cast<std::size_t>(query)];
}

acfRESULT Transport::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    if (iid == IID_IACFUnknown || iid == IID_IAAXTransportV1 || (answersV2 && iid == IID_IAAXTransportV2))
        return answer(interfaceOut);
    return refuse(interfaceOut);
}

acfRESULT Transport::GetCurrentTempo(double* tempo) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::CurrentTempo, s); r != ACF_OK)
        return r;
    if (tempo == nullptr)
        return kResultInvalidArgument;
    *tempo = s.tempo;
    return ACF_OK;
}

acfRESULT Transport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::CurrentMeter, s); r != ACF_OK)
        return r;
    if (numerator == nullptr || denominator == nullptr)
        return kResultInvalidArgument;
    *numerator = s.meterNumerator;
    *denominator = s.meterDenominator;
    return ACF_OK;
}

acfRESULT Transport::IsTransportPlaying(bool* playing) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::IsTransportPlaying, s); r != ACF_OK)
        return r;
    if (playing == nullptr)
        return kResultInvalidArgument;
    *playing = s.playing;
    return ACF_OK;
}

acfRESULT Transport::GetCurrentTickPosition(int64_t* ticks) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::CurrentTickPosition, s); r != ACF_OK)
        return r;
    if (ticks == nullptr)
        return kResultInvalidArgument;
    *ticks = s.tickPosition;
    return ACF_OK;
}

acfRESULT Transport::GetCurrentLoopPosition(bool* looping, int64_t* loopStartTicks,
                                            int64_t* loopEndTicks) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::CurrentLoopPosition, s); r != ACF_OK)
        return r;
    if (looping == nullptr || loopStartTicks == nullptr || loopEndTicks == nullptr)
        return kResultInvalidArgument;
    *looping = s.looping;
    *loopStartTicks = s.loopStartTicks;
    *loopEndTicks = s.loopEndTicks;
    return ACF_OK;
}

acfRESULT Transport::GetCurrentNativeSampleLocation(int64_t* samplePosition) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::CurrentNativeSampleLocation, s); r != ACF_OK)
        return r;
    if (samplePosition == nullptr)
        return kResultInvalidArgument;
    *samplePosition = s.samplePosition;
    return ACF_OK;
}

acfRESULT Transport::GetCustomTickPosition(int64_t* ticks, int64_t) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::CustomTickPosition, s); r != ACF_OK)
        return r;
    if (ticks == nullptr)
        return kResultInvalidArgument;
    *ticks = s.customTickPosition;
    return ACF_OK;
}

acfRESULT Transport::GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::BarBeatPosition, s); r != ACF_OK)
        return r;
    if (bars == nullptr || beats == nullptr || displayTicks == nullptr)
        return kResultInvalidArgument;
    *bars = s.bars;
    *beats = s.beats;
    *displayTicks = s.displayTicks;
    return ACF_OK;
}

acfRESULT Transport::GetTicksPerQuarter(uint32_t* ticks) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::TicksPerQuarter, s); r != ACF_OK)
        return r;
    if (ticks == nullptr)
        return kResultInvalidArgument;
    *ticks = s.ticksPerQuarter;
    return ACF_OK;
}

acfRESULT Transport::GetCurrentTicksPerBeat(uint32_t* ticks) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::CurrentTicksPerBeat, s); r != ACF_OK)
        return r;
    if (ticks == nullptr)
        return kResultInvalidArgument;
    *ticks = s.ticksPerBeat;
    return ACF_OK;
}

acfRESULT Transport::GetTimelineSelectionStartPosition(int64_t* samplePosition) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::TimelineSelectionStartPosition, s); r != ACF_OK)
        return r;
    if (samplePosition == nullptr)
        return kResultInvalidArgument;
    *samplePosition = s.selectionStart;
    return ACF_OK;
}

acfRESULT Transport::GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::TimeCodeInfo, s); r != ACF_OK)
        return r;
    if (frameRate == nullptr || offset == nullptr)
        return kResultInvalidArgument;
    *frameRate = s.timeCodeFrameRate;
    *offset = s.timeCodeOffset;
    return ACF_OK;
}

acfRESULT Transport::GetFeetFramesInfo(int32_t* feetFramesRate, int64_t* offset) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::FeetFramesInfo, s); r != ACF_OK)
        return r;
    if (feetFramesRate == nullptr || offset == nullptr)
        return kResultInvalidArgument;
    *feetFramesRate = s.feetFramesRate;
    *offset = s.feetFramesOffset;
    return ACF_OK;
}

acfRESULT Transport::IsMetronomeEnabled(int32_t* enabled) const
{
    TransportState s;
    if (const acfRESULT r = read(TransportQuery::IsMetronomeEnabled, s); r != ACF_OK)
        return r;
    if (enabled == nullptr)
        return kResultInvalidArgument;
    *enabled = s.metronomeEnabled ? 1 : 0;
    return ACF_OK;
}

} // namespace aaxhost
