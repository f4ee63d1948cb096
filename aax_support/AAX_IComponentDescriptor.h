// One processing component (channel layout) of the effect, as the description fills it.
#pragma once

#include "aax_support/AAX_Errors.h"

#include <cstdint>

class AAX_IPropertyMap;
class AAX_IACFComponentDescriptor;

// The Add operations bind fields of the render context by index. The same kind of index is
// unsigned in AAX_IController::PostPacket but signed here, so a negative value passed on there
// would turn into a very large one.
class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;
    virtual AAX_Result Clear() = 0;
    virtual AAX_Result AddAudioIn(int32_t fieldIndex) = 0;
    virtual AAX_Result AddAudioOut(int32_t fieldIndex) = 0;
    virtual AAX_Result AddAudioBufferLength(int32_t fieldIndex) = 0;
    virtual AAX_Result AddSampleRate(int32_t fieldIndex) = 0;
    virtual AAX_Result AddClock(int32_t fieldIndex) = 0;
    virtual AAX_Result AddSideChainIn(int32_t fieldIndex) = 0;
    // Declares a field that receives packets; AAX_IController::PostPacket later names its target
    // by such a field index and passes a size of its own with each delivery.
    virtual AAX_Result AddDataInPort(int32_t fieldIndex, uint32_t packetSize, int32_t portType) = 0;
    virtual AAX_Result AddAuxOutputStem(int32_t fieldIndex, int32_t stemFormat, const char* name) = 0;
    // The size is signed here but unsigned in AddTemporaryData, so a shared size constant has to
    // fit both.
    virtual AAX_Result AddPrivateData(int32_t fieldIndex, int32_t dataSize, uint32_t options) = 0;
    virtual AAX_Result AddTemporaryData(int32_t fieldIndex, uint32_t dataElementSize) = 0;
    virtual AAX_Result AddDmaInstance(int32_t fieldIndex, int32_t mode) = 0;
    // The array carries no length of its own: meterIDs must point to at least count entries.
    virtual AAX_Result AddMeters(int32_t fieldIndex, const uint32_t* meterIDs, uint32_t count) = 0;
    virtual AAX_Result AddMIDINode(int32_t fieldIndex, int32_t nodeType, const char* nodeName,
                                   uint32_t channelMask) = 0;
    virtual AAX_Result AddReservedField(int32_t fieldIndex, uint32_t fieldType) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_IPropertyMap* DuplicatePropertyMap(AAX_IPropertyMap* source) = 0;
    // The procedures travel as untyped addresses, so the compiler cannot check their signatures; a
    // function of the wrong shape still builds and goes wrong only when it is called.
    virtual AAX_Result AddProcessProc_Native(void* processProc, AAX_IPropertyMap* properties,
                                             void* instanceInitProc, void* backgroundProc,
                                             uint32_t* procIDOut) = 0;
    // The counterpart for code in a separate library: procedures are named by symbol text instead
    // of address, so a misspelled name is not caught when the plug-in is built.
    virtual AAX_Result AddProcessProc_TI(const char* dllName, const char* processProcSymbol,
                                         AAX_IPropertyMap* properties, const char* instanceInitSymbol,
                                         const char* backgroundSymbol, uint32_t* procIDOut) = 0;
    // The host's descriptor this object forwards to (null when the host made none).
    virtual AAX_IACFComponentDescriptor* GetIUnknown() const = 0;
};
