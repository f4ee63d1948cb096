// Forwards the effect's description to the host's effect descriptor, and owns the component
// descriptors and property maps it makes for it.
#pragma once

#include "AAX_VComponentDescriptor.h"
#include "AAX_VPropertyMap.h"
#include "aax_support/AAX_IEffectDescriptor.h"
#include "aax_support/HostInterfaceReference.h"

#include <memory>
#include <vector>

// Not copyable, because it alone releases its host references and owns the wrappers it hands out.
class AAX_VEffectDescriptor : public AAX_IEffectDescriptor
{
public:
    explicit AAX_VEffectDescriptor(IACFUnknown* hostUnknown);
    ~AAX_VEffectDescriptor() override;
    AAX_VEffectDescriptor(const AAX_VEffectDescriptor&) = delete;
    AAX_VEffectDescriptor& operator=(const AAX_VEffectDescriptor&) = delete;

    // The component stays owned by this descriptor, also after AddComponent or if it is never
    // added; callers must not delete it.
    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
    AAX_Result AddName(const char* name) override;
    AAX_Result AddCategory(uint32_t category) override;
    AAX_Result AddCategoryBypassParameter(uint32_t category, const char* parameterID) override;
    AAX_Result AddProcPtr(void* procPtr, uint32_t procID) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties(AAX_IPropertyMap* properties) override;
    AAX_Result AddResourceInfo(int32_t resourceType, const char* fileName) override;
    // The properties may be null; the host then receives a null map.
    AAX_Result AddMeterDescription(uint32_t meterID, const char* name, AAX_IPropertyMap* properties) override;
    AAX_Result AddControlMIDINode(uint32_t nodeID, int32_t nodeType, const char* nodeName,
                                  uint32_t channelMask) override;
    // A borrowed pointer with no reference added, null when the host made no descriptor. The
    // collection's AddEffect passes it to the host.
    AAX_IACFEffectDescriptor* GetIUnknown() const override { return mHostDescriptor; }

private:
    // Declared first: given back last, after the host objects made through it.
    acf::HeldHostUnknown mHostUnknown;
    // Owned reference, released in the destructor.
    AAX_IACFEffectDescriptor* mHostDescriptor = nullptr;
    // Used only by AddControlMIDINode and released separately from the base pointer; may be null
    // on its own.
    AAX_IACFEffectDescriptor_V2* mHostDescriptorV2 = nullptr;
    // Pointers keep each component's address fixed while more are added.
    std::vector<std::unique_ptr<AAX_VComponentDescriptor>> mComponents;
    std::vector<std::unique_ptr<AAX_VPropertyMap>> mPropertyMaps;
};
