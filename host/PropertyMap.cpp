/*
 * Stores 32-bit values and ID arrays under property numbers in a record shared with the registry,
 * and logs the calls that change it. Construction enters the record under the object's IACFUnknown
 * address and destruction takes it out, so it can be looked up while the map lives, and whoever
 * still holds it can read it afterwards. No lock guards the lists or the log here.
 */
#include "PropertyMap.h"

#include "HostResults.h"
#include "HostText.h"

#include <algorithm>

namespace aaxhost
{

PropertyMap::PropertyMap(std::shared_ptr<Registry> registry_, bool answersV2_)
    : registry(std::move(registry_)), answersV2(answersV2_)
{
    registry->add(static_cast<IACFUnknown*>(this), properties);
}

PropertyMap::~PropertyMap()
{
    registry->remove(static_cast<IACFUnknown*>(this));
}

acfRESULT PropertyMap::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    // A map built without version 2 refuses that ID, so the plug-in sees a version 1 host.
    if (iid == IID_IACFUnknown || iid == IID_IAAXPropertyMap || (answersV2 && iid == IID_IAAXPropertyMapV2))
        return answer(interfaceOut);
    return refuse(interfaceOut);
}

acfBool PropertyMap::GetProperty(uint32_t property, int32_t* value) const
{
    const PropertyEntry* entry = properties->find(property);
    if (entry == nullptr || value == nullptr)
        return 0;
    *value = entry->value;
    return 1;
}

acfRESULT PropertyMap::AddProperty(uint32_t property, int32_t value)
{
    properties->calls.push_back(callText("AddProperty", property, value));
    auto& list = properties->properties;
    // Setting a number again overwrites its entry in place, so a property has one value and keeps
    // its position.
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.property == property; });
    if (it != list.end())
        it->value = value;
    else
        list.push_back({property, value});
    return ACF_OK;
}

acfRESULT PropertyMap::RemoveProperty(uint32_t property)
{
    properties->calls.push_back(callText("RemoveProperty", property));
    auto& list = properties->properties;
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.property == property; }),
        list.end());
    return ACF_OK;
}

acfRESULT PropertyMap::AddPropertyWithIDArray(uint32_t property, const acfUID* ids, uint32_t count)
{
    properties->calls.push_back(callText("AddPropertyWithIDArray", property, count));
    // The call is already logged, so refused ones show up too. Null with a count of 0 passes and
    // stores an empty array.
    if (ids == nullptr && count > 0)
        return kResultInvalidArgument;
    auto& arrays = properties->idArrays;
    arrays.erase(
        std::remove_if(arrays.begin(), arrays.end(), [&](const auto& a) { return a.property == property; }),
        arrays.end());
    arrays.push_back({property, std::vector<acfUID>(ids, ids + count)});
    return ACF_OK;
}

acfBool PropertyMap::GetPropertyWithIDArray(uint32_t property, const acfUID** ids, uint32_t* count) const
{
    // The pointer handed out leads into the record, not to a copy, and must not be used once this
    // property's array is replaced.
    for (const auto& array : properties->idArrays)
        if (array.property == property)
        {
            if (ids == nullptr || count == nullptr)
                return 0;
            *ids = array.ids.data();
            *count = static_cast<uint32_t>(array.ids.size());
            return 1;
        }
    return 0;
}

} // namespace aaxhost
