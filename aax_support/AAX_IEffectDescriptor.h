// The effect as the description fills it: names, category, resources, factories, components.
#pragma once

#include "aax_support/AAX_Errors.h"

#include <cstdint>

class AAX_IComponentDescriptor;
class AAX_IPropertyMap;
class AAX_IACFEffectDescriptor;

// Components are built from the inside out: NewComponentDescriptor gives an object to fill through
// AAX_IComponentDescriptor, and AddComponent takes it into the effect. Property maps follow the
// same pattern with NewPropertyMap and SetProperties.
class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(uint32_t category) = 0;
    // The parameter is named by its text ID, so the text has to match the identifier of the
    // parameter that does the bypassing.
    virtual AAX_Result AddCategoryBypassParameter(uint32_t category, const char* parameterID) = 0;
    // The pointer is untyped; procID alone tells what kind of procedure it is, so a mismatched
    // pair still compiles.
    virtual AAX_Result AddProcPtr(void* procPtr, uint32_t procID) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result SetProperties(AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result AddResourceInfo(int32_t resourceType, const char* fileName) = 0;
    virtual AAX_Result AddMeterDescription(uint32_t meterID, const char* name,
                                           AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result AddControlMIDINode(uint32_t nodeID, int32_t nodeType, const char* nodeName,
                                          uint32_t channelMask) = 0;
    // The host's descriptor this object forwards to (null when the host made none).
    virtual AAX_IACFEffectDescriptor* GetIUnknown() const = 0;
};
