// Forwards the transport operations to the host's transport interfaces of one instance, taken
// once at construction; a missing version answers -20004 (version 1) or -20009 (version 2).
#pragma once

#include "aax_support/AAX_ITransport.h"
#include "aax_support/acf/AAX_IACFTransport.h"

class AAX_VTransport : public AAX_ITransport
{
public:
    // The host unknown may be null; it is not kept.
    explicit AAX_VTransport(IACFUnknown* hostUnknown);
    ~AAX_VTransport() override;
    AAX_VTransport(const AAX_VTransport&) = delete;
    AAX_VTransport& operator=(const AAX_VTransport&) = delete;

    AAX_Result GetCurrentTempo(double* tempo) const override;
    AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    AAX_Result IsTransportPlaying(bool* playing) const override;
    AAX_Result GetCurrentTickPosition(int64_t* ticks) const override;
    AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* loopStartTicks,
                                      int64_t* loopEndTicks) const override;
    AAX_Result GetCurrentNativeSampleLocation(int64_t* samplePosition) const override;
    AAX_Result GetCustomTickPosition(int64_t* ticks, int64_t samplePosition) const override;
    AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                  int64_t samplePosition) const override;
    AAX_Result GetTicksPerQuarter(uint32_t* ticks) const override;
    AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const override;
    AAX_Result GetTimelineSelectionStartPosition(int64_t* samplePosition) const override;
    AAX_Result GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const override;
    AAX_Result GetFeetFramesInfo(int32_t* feetFramesRate, int64_t* offset) const override;
    AAX_Result IsMetronomeEnabled(int32_t* enabled) const override;

private:
    AAX_IACFTransport* mTransport = nullptr;
    AAX_IACFTransport_V2* mTransportV2 = nullptr;
};
