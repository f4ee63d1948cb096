/*
 * Answers the requests a core sends to its host. The calling record is first mapped to its
 * processor, then the opcode picks the answer: parameter changes, edit gestures, resize and resync
 * requests go on to the processor, while identity questions are answered from constants. When no
 * processor is found, the forwarding cases do nothing and the numeric queries fall back to fixed
 * values.
 */
#include "HostCallback.h"

#include "BoundRecords.h"
#include "CanDoTable.h"
#include "HostIdentity.h"
#include "VstOpcodes.h"
#include "processor/CorvelAudioProcessor.h"

#include <cstring>

namespace corehost
{

VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/, void* ptr,
                       float opt)
{
    // The record's processor once binding is done; resvd1 may hold anything until then (a core
    // calling from inside its entry, or from a thread it started there), so it is not read.
    auto* processor = static_cast<CorvelAudioProcessor*>(ownerOfRecord(effect));

    switch (opcode)
    {
    // Values outside 0 to 1 are dropped, not clamped: 1.01 does not reach the processor.
    case audioMasterAutomate:
        // The comparison fails for NaN, which is therefore ignored.
        if (processor != nullptr && opt >= 0.0f && opt <= 1.0f)
            processor->parameterChangedByCore(index, opt);
        return 0;

    case audioMasterVersion:
        return kHostVstVersion;

    case audioMasterCurrentId:
        return kCurrentPlugInId;

    // VST 2 inverts this answer: 0 means connected, so pins 0 and 1 count as connected and pins
    // from 2 upwards do not.
    case audioMasterPinConnected:
        return index >= 2 ? 1 : 0;

    // The address of the time record travels as the integer result; 0 tells the core there is no
    // transport.
    case audioMasterGetTime:
        return processor != nullptr ? reinterpret_cast<VstIntPtr>(processor->getTimeInfo()) : 0;

    case audioMasterSizeWindow:
        if (processor != nullptr && processor->isCoreReady())
            processor->requestResize();
        return 1;

    case audioMasterGetSampleRate:
        return processor != nullptr ? static_cast<VstIntPtr>(processor->getSampleRate())
                                    : kFallbackSampleRate;

    case audioMasterGetBlockSize:
        return processor != nullptr ? static_cast<VstIntPtr>(processor->getBlockSize()) : kFallbackBlockSize;

    // The length includes the NUL, so the core's buffer needs 11 bytes for this name.
    case audioMasterGetVendorString:
        if (ptr != nullptr)
            std::memcpy(ptr, kVendorString, std::strlen(kVendorString) + 1);
        return 0;

    case audioMasterGetProductString:
        if (ptr != nullptr)
            std::memcpy(ptr, kProductString, std::strlen(kProductString) + 1);
        return 0;

    case audioMasterVendorSpecific:
        return 1;

    case audioMasterCanDo:
        return answerCanDo(static_cast<const char*>(ptr));

    case audioMasterGetDirectory:
        return 0;

    case audioMasterUpdateDisplay:
        if (processor != nullptr && processor->isCoreReady())
            processor->requestResync();
        return 0;

    case audioMasterBeginEdit:
        if (processor != nullptr)
            processor->gestureBeganByCore(index);
        return 0;

    case audioMasterEndEdit:
        if (processor != nullptr)
            processor->gestureEndedByCore(index);
        return 0;

    default:
        return 0;
    }
}

} // namespace corehost
