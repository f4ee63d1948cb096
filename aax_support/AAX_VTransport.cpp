#include "aax_support/AAX_VTransport.h"

#include "aax_support/HostInterfaceReference.h"

AAX_VTransport::AAX_VTransport(IACFUnknown* hostUnknown)
    : mTransport(acf::queryHostInterface<AAX_IACFTransport>(hostUnknown, IID_IAAXTransportV1)),
      mTransportV2(acf::queryHostInterface<AAX_IACFTransport_V2>(hostUnknown, IID_IAAXTransportV2))
{
}

AAX_VTransport::~AAX_VTransport()
{
    acf::releaseHostInterface(mTransportV2);
    acf::releaseHostInterface(mTransport);
}

AAX_Result AAX_VTransport::GetCurrentTempo(double* tempo) const
{
    return mTransport != nullptr ? mTransport->GetCurrentTempo(tempo) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VTransport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const
{
    return mTransport != nullptr ? mTransport->GetCurrentMeter(numerator, denominator)
                                 : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VTransport::IsTransportPlaying(bool* playing) const
{
    return mTransport != nullptr ? mTransport->IsTransportPlaying(playing) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VTransport::GetCurrentTickPosition(int64_t* ticks) const
{
    return mTransport != nullptr ? mTransport->GetCurrentTickPosition(ticks) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VTransport::GetCurrentLoopPosition(bool* looping, int64_t* loopStartTicks,
                                                  int64_t* loopEndTicks) const
{
    return mTransport != nullptr ? mTransport->GetCurrentLoopPosition(looping, loopStartTicks, loopEndTicks)
                                 : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VTransport::GetCurrentNativeSampleLocation(int64_t* samplePosition) const
{
    return mTransport != nullptr ? mTransport->GetCurrentNativeSampleLocation(samplePosition)
                                 : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VTransport::GetCustomTickPosition(int64_t* ticks, int64_t samplePosition) const
{
    return mTransport != nullptr ? mTransport->GetCustomTickPosition(ticks, samplePosition)
                                 : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VTransport::GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                              int64_t samplePosition) const
{
    return mTransport != nullptr ? mTransport->GetBarBeatPosition(bars, beats, displayTicks, samplePosition)
                                 : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VTransport::GetTicksPerQuarter(uint32_t* ticks) const
{
    return mTransport != nullptr ? mTransport->GetTicksPerQuarter(ticks) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VTransport::GetCurrentTicksPerBeat(uint32_t* ticks) const
{
    return mTransport != nullptr ? mTransport->GetCurrentTicksPerBeat(ticks) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VTransport::GetTimelineSelectionStartPosition(int64_t* samplePosition) const
{
    return mTransportV2 != nullptr ? mTransportV2->GetTimelineSelectionStartPosition(samplePosition)
                                   : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VTransport::GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const
{
    return mTransportV2 != nullptr ? mTransportV2->GetTimeCodeInfo(frameRate, offset)
                                   : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VTransport::GetFeetFramesInfo(int32_t* feetFramesRate, int64_t* offset) const
{
    return mTransportV2 != nullptr ? mTransportV2->GetFeetFramesInfo(feetFramesRate, offset)
                                   : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VTransport::IsMetronomeEnabled(int32_t* enabled) const
{
    return mTransportV2 != nullptr ? mTransportV2->IsMetronomeEnabled(enabled) : AAX_ERROR_UNIMPLEMENTED;
}
