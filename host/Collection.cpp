/*
 * Records what a plug-in declares about its package in a CollectionRecord. A call is logged before
 * its arguments are checked, so refused calls show up in the log too. Effects and property maps
 * arrive as interface pointers and are turned into the host's own records through the shared
 * registry; an object the registry does not know is refused. The record is shared, so it can
 * outlive this object.
 */
#include "Collection.h"

#include "HostResults.h"
#include "HostText.h"

namespace aaxhost
{

Collection::Collection(std::shared_ptr<Registry> registry_) : registry(std::move(registry_))
{
    // Registered under the IACFUnknown pointer; the destructor uses the same cast, so it removes
    // the same key.
    registry->add(static_cast<IACFUnknown*>(this), collection);
}

Collection::~Collection()
{
    registry->remove(static_cast<IACFUnknown*>(this));
}

acfRESULT Collection::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    // The definition the plug-in returns from registration is the collection it filled.
    if (iid == IID_IACFUnknown || iid == IID_IAAXCollection || iid == AAXCompatibleID_PluginDefinition)
        return answer(interfaceOut);
    return refuse(interfaceOut);
}

acfRESULT Collection::reserved(const char* name)
{
    collection->calls.push_back(callText(name));
    return AAX_ERROR_UNIMPLEMENTED;
}

acfRESULT Collection::Reserved3()
{
    return reserved("Reserved3");
}

acfRESULT Collection::Reserved4()
{
    return reserved("Reserved4");
}

acfRESULT Collection::Reserved5()
{
    return reserved("Reserved5");
}

acfRESULT Collection::Reserved6()
{
    return reserved("Reserved6");
}

acfRESULT Collection::AddEffect(const char* effectID, AAX_IACFEffectDescriptor* effectDescriptor)
{
    // Looked up before logging, since the log entry tells null, known and foreign descriptors
    // apart.
    auto record = registry->effect(effectDescriptor);
    collection->calls.push_back(callText("AddEffect", quotedText(effectID),
                                         effectDescriptor == nullptr ? "null"
                                         : record                    ? "effect"
                                                                     : "foreign object"));
    if (effectID == nullptr || record == nullptr)
        return kResultInvalidArgument;
    // Effects keep the order of the calls, and a repeated ID is added again.
    collection->effects.push_back({effectID, std::move(record)});
    return ACF_OK;
}

acfRESULT Collection::SetManufacturerName(const char* name)
{
    collection->calls.push_back(callText("SetManufacturerName", quotedText(name)));
    collection->manufacturerName = safeText(name);
    return ACF_OK;
}

acfRESULT Collection::AddPackageName(const char* name)
{
    collection->calls.push_back(callText("AddPackageName", quotedText(name)));
    if (name == nullptr)
        return kResultInvalidArgument;
    // Package names accumulate, while a later manufacturer name or version replaces the earlier
    // one.
    collection->packageNames.emplace_back(name);
    return ACF_OK;
}

acfRESULT Collection::SetPackageVersion(uint32_t version)
{
    collection->calls.push_back(callText("SetPackageVersion", version));
    collection->packageVersion = version;
    return ACF_OK;
}

acfRESULT Collection::SetProperties(AAX_IACFPropertyMap* properties)
{
    collection->calls.push_back(callText("SetProperties", properties != nullptr ? "map" : "null"));
    auto record = registry->propertyMap(properties);
    if (record == nullptr)
        return kResultInvalidArgument;
    // Reached only with a known map, so a refused call leaves the earlier properties in place.
    collection->properties = std::move(record);
    return ACF_OK;
}

} // namespace aaxhost
