// Forwards the transport operations to the host's transport interfaces of one instance, taken
// once at construction; a missing version answers -20004 (version 1) or -20009 (version 2).
// Final, with the forwarding in the header: the play head makes seven or eight of these calls every
// block, and through this type each compiles to the host's call alone. The host's transport is reached
// through its table only, wherever this header is compiled (see HostInterfaceReference.h).
#pragma once

#include "aax_support/AAX_ITransport.h"
#include "aax_support/HostInterfaceReference.h"
#include "aax_support/acf/AAX_IACFTransport.h"

// Each method tests the pointer of the version that declares it, because the two are filled by
// separate queries and one may be null while the other is not. The host's answer is returned
// unchanged. When the interface is missing, the output arguments are not written, so a caller must
// check the result or give its variables a value first.
class AAX_VTransport final : public AAX_ITransport
{
public:
    // The host unknown may be null; it is not kept.
    explicit AAX_VTransport(IACFUnknown* hostUnknown);
    ~AAX_VTransport() override;
    // A copy would hold the same two pointers without an AddRef, and both destructors would then
    // release the one reference.
    AAX_VTransport(const AAX_VTransport&) = delete;
    AAX_VTransport& operator=(const AAX_VTransport&) = delete;

    // The attribute stands on every forwarding method because the sanitizer places its check where
    // the virtual call is made. A new method that calls the host needs it too, or a build with the
    // vptr check would test a dynamic type it cannot see.
    OMBRETTE_HOST_TABLE_CALL AAX_Result GetCurrentTempo(double* tempo) const override
    {
        return mTransport != nullptr ? mTransport->GetCurrentTempo(tempo) : AAX_ERROR_NULL_OBJECT;
    }

    OMBRETTE_HOST_TABLE_CALL AAX_Result GetCurrentMeter(int32_t* numerator,
                                                        int32_t* denominator) const override
    {
        return mTransport != nullptr ? mTransport->GetCurrentMeter(numerator, denominator)
                                     : AAX_ERROR_NULL_OBJECT;
    }

    OMBRETTE_HOST_TABLE_CALL AAX_Result IsTransportPlaying(bool* playing) const override
    {
        return mTransport != nullptr ? mTransport->IsTransportPlaying(playing) : AAX_ERROR_NULL_OBJECT;
    }

    OMBRETTE_HOST_TABLE_CALL AAX_Result GetCurrentTickPosition(int64_t* ticks) const override
    {
        return mTransport != nullptr ? mTransport->GetCurrentTickPosition(ticks) : AAX_ERROR_NULL_OBJECT;
    }

    // The three outputs come from one host call, so they are either all left to the host or,
    // without a transport, all untouched.
    OMBRETTE_HOST_TABLE_CALL AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* loopStartTicks,
                                                               int64_t* loopEndTicks) const override
    {
        return mTransport != nullptr
                   ? mTransport->GetCurrentLoopPosition(looping, loopStartTicks, loopEndTicks)
                   : AAX_ERROR_NULL_OBJECT;
    }

    OMBRETTE_HOST_TABLE_CALL AAX_Result GetCurrentNativeSampleLocation(int64_t* samplePosition) const override
    {
        return mTransport != nullptr ? mTransport->GetCurrentNativeSampleLocation(samplePosition)
                                     : AAX_ERROR_NULL_OBJECT;
    }

    // The output comes first and the input last: samplePosition goes in by value and the host
    // writes the answer through ticks.
    OMBRETTE_HOST_TABLE_CALL AAX_Result GetCustomTickPosition(int64_t* ticks,
                                                              int64_t samplePosition) const override
    {
        return mTransport != nullptr ? mTransport->GetCustomTickPosition(ticks, samplePosition)
                                     : AAX_ERROR_NULL_OBJECT;
    }

    // Only samplePosition is an input; the host writes the other three.
    OMBRETTE_HOST_TABLE_CALL AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats,
                                                           int64_t* displayTicks,
                                                           int64_t samplePosition) const override
    {
        return mTransport != nullptr
                   ? mTransport->GetBarBeatPosition(bars, beats, displayTicks, samplePosition)
                   : AAX_ERROR_NULL_OBJECT;
    }

    OMBRETTE_HOST_TABLE_CALL AAX_Result GetTicksPerQuarter(uint32_t* ticks) const override
    {
        return mTransport != nullptr ? mTransport->GetTicksPerQuarter(ticks) : AAX_ERROR_NULL_OBJECT;
    }

    OMBRETTE_HOST_TABLE_CALL AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const override
    {
        return mTransport != nullptr ? mTransport->GetCurrentTicksPerBeat(ticks) : AAX_ERROR_NULL_OBJECT;
    }

    // From here on the methods need version 2, and a missing interface answers
    // AAX_ERROR_UNIMPLEMENTED instead of AAX_ERROR_NULL_OBJECT. A caller can so tell a host with
    // the older transport (-20009) from one without any (-20004).
    OMBRETTE_HOST_TABLE_CALL AAX_Result
    GetTimelineSelectionStartPosition(int64_t* samplePosition) const override
    {
        return mTransportV2 != nullptr ? mTransportV2->GetTimelineSelectionStartPosition(samplePosition)
                                       : AAX_ERROR_UNIMPLEMENTED;
    }

    OMBRETTE_HOST_TABLE_CALL AAX_Result GetTimeCodeInfo(int32_t* frameRate, int32_t* offset) const override
    {
        return mTransportV2 != nullptr ? mTransportV2->GetTimeCodeInfo(frameRate, offset)
                                       : AAX_ERROR_UNIMPLEMENTED;
    }

    OMBRETTE_HOST_TABLE_CALL AAX_Result GetFeetFramesInfo(int32_t* feetFramesRate,
                                                          int64_t* offset) const override
    {
        return mTransportV2 != nullptr ? mTransportV2->GetFeetFramesInfo(feetFramesRate, offset)
                                       : AAX_ERROR_UNIMPLEMENTED;
    }

    // The flag is an int32_t here, not a bool as in IsTransportPlaying, so the caller must supply
    // four bytes for the host to write.
    OMBRETTE_HOST_TABLE_CALL AAX_Result IsMetronomeEnabled(int32_t* enabled) const override
    {
        return mTransportV2 != nullptr ? mTransportV2->IsMetronomeEnabled(enabled) : AAX_ERROR_UNIMPLEMENTED;
    }

private:
    // Owns one reference; null when the host unknown was null or gave no version 1 interface.
    AAX_IACFTransport* mTransport = nullptr;
    // Owns a reference of its own, even if the host answers both queries with the same object.
    AAX_IACFTransport_V2* mTransportV2 = nullptr;
};
