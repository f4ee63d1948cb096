// Forwards a component's description to the host's component descriptor, and owns the property
// maps it makes for it.
#pragma once

#include "AAX_VPropertyMap.h"
#include "aax_support/AAX_IComponentDescriptor.h"
#include "aax_support/HostInterfaceReference.h"

#include <memory>
#include <vector>

// Not copyable: the destructor releases the raw host pointers, so a copy would release the same
// references twice.
class AAX_VComponentDescriptor : public AAX_IComponentDescriptor
{
public:
    // Construction succeeds even when the host makes no descriptor; the forwarding calls then
    // report it.
    explicit AAX_VComponentDescriptor(IACFUnknown* hostUnknown);
    ~AAX_VComponentDescriptor() override;
    AAX_VComponentDescriptor(const AAX_VComponentDescriptor&) = delete;
    AAX_VComponentDescriptor& operator=(const AAX_VComponentDescriptor&) = delete;

    AAX_Result Clear() override;
    AAX_Result AddAudioIn(int32_t fieldIndex) override;
    AAX_Result AddAudioOut(int32_t fieldIndex) override;
    AAX_Result AddAudioBufferLength(int32_t fieldIndex) override;
    AAX_Result AddSampleRate(int32_t fieldIndex) override;
    AAX_Result AddClock(int32_t fieldIndex) override;
    AAX_Result AddSideChainIn(int32_t fieldIndex) override;
    AAX_Result AddDataInPort(int32_t fieldIndex, uint32_t packetSize, int32_t portType) override;
    AAX_Result AddAuxOutputStem(int32_t fieldIndex, int32_t stemFormat, const char* name) override;
    AAX_Result AddPrivateData(int32_t fieldIndex, int32_t dataSize, uint32_t options) override;
    AAX_Result AddTemporaryData(int32_t fieldIndex, uint32_t dataElementSize) override;
    AAX_Result AddDmaInstance(int32_t fieldIndex, int32_t mode) override;
    AAX_Result AddMeters(int32_t fieldIndex, const uint32_t* meterIDs, uint32_t count) override;
    AAX_Result AddMIDINode(int32_t fieldIndex, int32_t nodeType, const char* nodeName,
                           uint32_t channelMask) override;
    AAX_Result AddReservedField(int32_t fieldIndex, uint32_t fieldType) override;
    // The map belongs to this descriptor: the caller must not delete it or use it after the
    // descriptor is gone.
    AAX_IPropertyMap* NewPropertyMap() override;
    // The result is a separate map with the same ownership, so changing it leaves the source as it
    // was.
    AAX_IPropertyMap* DuplicatePropertyMap(AAX_IPropertyMap* source) override;
    AAX_Result AddProcessProc_Native(void* processProc, AAX_IPropertyMap* properties, void* instanceInitProc,
                                     void* backgroundProc, uint32_t* procIDOut) override;
    AAX_Result AddProcessProc_TI(const char* dllName, const char* processProcSymbol,
                                 AAX_IPropertyMap* properties, const char* instanceInitSymbol,
                                 const char* backgroundSymbol, uint32_t* procIDOut) override;
    // Lends the pointer without adding a reference; it may be null, and it is good only while this
    // object lives.
    AAX_IACFComponentDescriptor* GetIUnknown() const override { return mHostDescriptor; }

private:
    // Declared first: given back last, after the host objects made through it.
    acf::HeldHostUnknown mHostUnknown;
    // Owned reference, released in the destructor; null when the host made no descriptor.
    AAX_IACFComponentDescriptor* mHostDescriptor = nullptr;
    // A second owned reference, null when the host does not offer this interface. Test it on its
    // own: a valid base pointer does not imply it.
    AAX_IACFComponentDescriptor_V2* mHostDescriptorV2 = nullptr;
    // Held by pointer so that the addresses handed out do not move when the vector grows.
    std::vector<std::unique_ptr<AAX_VPropertyMap>> mPropertyMaps;
};
