// The plug-in's view of the host's transport: tempo, meter, play state and positions. Tick
// positions count 960000 ticks per quarter note.
#pragma once

#include "aax_support/AAX_Errors.h"

#include <cstdint>

class AAX_ITransport
{
public:
    virtual ~AAX_ITransport() = default;
    virtual AAX_Result GetCurrentTempo(double* tempo) const = 0;
    virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
    // At 120 quarter notes per minute a second holds 1920000 ticks, so a signed 32-bit count would
    // overflow after less than 19 minutes; hence the 64-bit type.
    virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
    virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* loopStartTicks,
                                              int64_t* loopEndTicks) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* samplePosition) const = 0;
    // The output comes first and the input last: samplePosition is the position to convert, so the
    // answer need not concern the current playback position.
    virtual AAX_Result GetCustomTickPosition(int64_t* ticks, int64_t samplePosition) const = 0;
    virtual AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                          int64_t samplePosition) const = 0;
    virtual AAX_Result GetTicksPerQuarter(uint32_t* ticks) const = 0;
    // Differs from the ticks per quarter note when the beat is another note value: an eighth-note
    // beat lasts 480000 ticks.
    virtual AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const = 0;
    virtual AAX_Result GetTimelineSelectionStartPosition(int64_t* samplePosition) const = 0;
    virtual AAX_Result GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const = 0;
    virtual AAX_Result GetFeetFramesInfo(int32_t* feetFramesRate, int64_t* offset) const = 0;
    virtual AAX_Result IsMetronomeEnabled(int32_t* enabled) const = 0;
};
