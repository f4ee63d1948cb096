/*
 * Turns the calls a plug-in makes to describe one effect into an EffectRecord. The adding methods
 * write the call to the log before they refuse an argument, so refused calls stay visible there
 * while the record's lists hold accepted items only. Components and property maps arrive as
 * interface pointers and are traded for the host's own records through the shared registry, which
 * this object also enters itself in.
 */
#include "EffectDescriptor.h"

#include "HostResults.h"
#include "HostText.h"

namespace aaxhost
{

namespace
{
const char* mapText(const void* map)
{
    return map != nullptr ? "map" : "null";
}
} // namespace

EffectDescriptor::EffectDescriptor(std::shared_ptr<Registry> registry_, bool answersV2_)
    : registry(std::move(registry_)), answersV2(answersV2_)
{
    // Registered under its IACFUnknown pointer; the destructor uses the same cast so that it
    // removes the same key.
    registry->add(static_cast<IACFUnknown*>(this), effect);
}

EffectDescriptor::~EffectDescriptor()
{
    // The address may be reused by another object once this one is freed, so the entry must not
    // outlive it.
    registry->remove(static_cast<IACFUnknown*>(this));
}

acfRESULT EffectDescriptor::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    // With answersV2 off, the plug-in meets a host that knows only the first version of the
    // interface.
    if (iid == IID_IACFUnknown || iid == IID_IAAXEffectDescriptor ||
        (answersV2 && iid == IID_IAAXEffectDescriptorV2))
        return answer(interfaceOut);
    return refuse(interfaceOut);
}

acfRESULT EffectDescriptor::AddComponent(AAX_IACFComponentDescriptor* component)
{
    // Looked up before logging, because the log line tells null, a known component and a foreign
    // object apart.
    auto record = registry->component(component);
    effect->calls.push_back(callText("AddComponent", component == nullptr ? "null"
                                                     : record             ? "component"
                                                                          : "foreign object"));
    if (record == nullptr)
        return kResultInvalidArgument;
    // The record is shared, so it outlives the component descriptor the plug-in passed in.
    effect->components.push_back(std::move(record));
    return ACF_OK;
}

acfRESULT EffectDescriptor::AddName(const char* name)
{
    effect->calls.push_back(callText("AddName", quotedText(name)));
    if (name == nullptr)
        return kResultInvalidArgument;
    // Names are appended without a check for duplicates, in the order given.
    effect->names.emplace_back(name);
    return ACF_OK;
}

acfRESULT EffectDescriptor::AddCategory(uint32_t category)
{
    effect->calls.push_back(callText("AddCategory", category));
    effect->categories.push_back(category);
    return ACF_OK;
}

acfRESULT EffectDescriptor::AddCategoryBypassParameter(uint32_t category, const char* parameterID)
{
    effect->calls.push_back(callText("AddCategoryBypassParameter", category, quotedText(parameterID)));
    // A null ID is accepted here, unlike a null name in AddName; safeText turns it into the stored
    // text.
    effect->categoryBypassParameters.push_back({category, safeText(parameterID)});
    return ACF_OK;
}

acfRESULT EffectDescriptor::AddProcPtr(void* procPtr, uint32_t procID)
{
    effect->calls.push_back(callText("AddProcPtr", procPtr != nullptr ? "procedure" : "null", procID));
    if (procPtr == nullptr)
        return kResultInvalidArgument;
    // A repeated ID is appended rather than replaced; EffectRecord::procPtr then picks the last
    // one.
    effect->procPtrs.push_back({procPtr, procID});
    return ACF_OK;
}

acfRESULT EffectDescriptor::SetProperties(AAX_IACFPropertyMap* properties)
{
    effect->calls.push_back(callText("SetProperties", mapText(properties)));
    auto record = registry->propertyMap(properties);
    if (record == nullptr)
        return kResultInvalidArgument;
    // A later map replaces an earlier one, while a refused call leaves the earlier one in place.
    effect->properties = std::move(record);
    return ACF_OK;
}

acfRESULT EffectDescriptor::AddResourceInfo(int32_t resourceType, const char* fileName)
{
    effect->calls.push_back(callText("AddResourceInfo", resourceType, quotedText(fileName)));
    effect->resources.push_back({resourceType, safeText(fileName)});
    return ACF_OK;
}

acfRESULT EffectDescriptor::AddMeterDescription(uint32_t meterID, const char* name,
                                                AAX_IACFPropertyMap* properties)
{
    effect->calls.push_back(callText("AddMeterDescription", meterID, quotedText(name), mapText(properties)));
    auto record = registry->propertyMap(properties);
    // The map is optional: null is accepted, and only a non-null pointer the registry does not
    // know is refused. SetProperties, by contrast, refuses whenever the lookup gives no record.
    if (properties != nullptr && record == nullptr)
        return kResultInvalidArgument;
    effect->meters.push_back({meterID, safeText(name), std::move(record)});
    return ACF_OK;
}

acfRESULT EffectDescriptor::AddControlMIDINode(uint32_t nodeID, int32_t nodeType, const char* nodeName,
                                               uint32_t channelMask)
{
    effect->calls.push_back(
        callText("AddControlMIDINode", nodeID, nodeType, quotedText(nodeName), channelMask));
    // Node type and channel mask are stored as given, without a range check.
    effect->controlMidiNodes.push_back({nodeID, nodeType, safeText(nodeName), channelMask});
    return ACF_OK;
}

} // namespace aaxhost
