/*
 * Relays the description of one effect to a descriptor object obtained from the host. Components
 * and property maps are made here as wrappers, filled by the caller, then given back to
 * AddComponent, SetProperties or AddMeterDescription, which pass on the host object inside. Making
 * a component does not register it; only AddComponent does. Calls that need an interface the host
 * did not supply return an error code.
 */
#include "AAX_VEffectDescriptor.h"

#include "aax_support/HostInterfaceReference.h"
#include "aax_support/HostObjectCreation.h"

AAX_VEffectDescriptor::AAX_VEffectDescriptor(IACFUnknown* hostUnknown) : mHostUnknown(hostUnknown)
{
    const auto created = acf::createHostObject(hostUnknown, AAXCompatibleID_ACFEffectDescriptor,
                                               IID_IAAXEffectDescriptor, &IID_IAAXEffectDescriptorV2);
    mHostDescriptor = static_cast<AAX_IACFEffectDescriptor*>(created.interface);
    mHostDescriptorV2 = static_cast<AAX_IACFEffectDescriptor_V2*>(created.interfaceV2);
}

AAX_VEffectDescriptor::~AAX_VEffectDescriptor()
{
    // Components and maps hold host objects of their own, so they are let go first, while this
    // descriptor's references are still held.
    mComponents.clear();
    mPropertyMaps.clear();
    acf::releaseHostInterface(mHostDescriptorV2);
    acf::releaseHostInterface(mHostDescriptor);
}

// Contains the return, so it must be the last statement of a method; with no host descriptor its
// arguments are never evaluated.
#define OMBRETTE_FORWARD_V1(call)                                                                            \
    return mHostDescriptor != nullptr ? mHostDescriptor->call : AAX_ERROR_NULL_OBJECT

AAX_IComponentDescriptor* AAX_VEffectDescriptor::NewComponentDescriptor()
{
    mComponents.push_back(std::make_unique<AAX_VComponentDescriptor>(mHostUnknown.get()));
    return mComponents.back().get();
}

AAX_Result AAX_VEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component)
{
    // A null component is not refused here but passed on as null, leaving the answer to the host.
    // A wrapper whose host object could not be made also arrives as null.
    OMBRETTE_FORWARD_V1(AddComponent(component != nullptr ? component->GetIUnknown() : nullptr));
}

AAX_Result AAX_VEffectDescriptor::AddName(const char* name)
{
    OMBRETTE_FORWARD_V1(AddName(name));
}

AAX_Result AAX_VEffectDescriptor::AddCategory(uint32_t category)
{
    OMBRETTE_FORWARD_V1(AddCategory(category));
}

AAX_Result AAX_VEffectDescriptor::AddCategoryBypassParameter(uint32_t category, const char* parameterID)
{
    OMBRETTE_FORWARD_V1(AddCategoryBypassParameter(category, parameterID));
}

AAX_Result AAX_VEffectDescriptor::AddProcPtr(void* procPtr, uint32_t procID)
{
    OMBRETTE_FORWARD_V1(AddProcPtr(procPtr, procID));
}

AAX_IPropertyMap* AAX_VEffectDescriptor::NewPropertyMap()
{
    mPropertyMaps.push_back(std::make_unique<AAX_VPropertyMap>(mHostUnknown.get()));
    return mPropertyMaps.back().get();
}

AAX_Result AAX_VEffectDescriptor::SetProperties(AAX_IPropertyMap* properties)
{
    OMBRETTE_FORWARD_V1(SetProperties(hostMapOf(properties)));
}

AAX_Result AAX_VEffectDescriptor::AddResourceInfo(int32_t resourceType, const char* fileName)
{
    OMBRETTE_FORWARD_V1(AddResourceInfo(resourceType, fileName));
}

AAX_Result AAX_VEffectDescriptor::AddMeterDescription(uint32_t meterID, const char* name,
                                                      AAX_IPropertyMap* properties)
{
    OMBRETTE_FORWARD_V1(AddMeterDescription(meterID, name, hostMapOf(properties)));
}

AAX_Result AAX_VEffectDescriptor::AddControlMIDINode(uint32_t nodeID, int32_t nodeType, const char* nodeName,
                                                     uint32_t channelMask)
{
    // Control MIDI nodes need the second interface; a host without it gets no call, and the caller
    // sees AAX_ERROR_UNIMPLEMENTED.
    return mHostDescriptorV2 != nullptr
               ? mHostDescriptorV2->AddControlMIDINode(nodeID, nodeType, nodeName, channelMask)
               : AAX_ERROR_UNIMPLEMENTED;
}

#undef OMBRETTE_FORWARD_V1
