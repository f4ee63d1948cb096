/*
 * Reads and writes properties in a map object that the host creates, keeping no copy of the values
 * here. Plain integer properties use the base interface, and ID arrays use the second one, which
 * may be missing on its own.
 */
#include "AAX_VPropertyMap.h"

#include "aax_support/HostInterfaceReference.h"
#include "aax_support/HostObjectCreation.h"

AAX_VPropertyMap::AAX_VPropertyMap(IACFUnknown* hostUnknown)
{
    const auto created = acf::createHostObject(hostUnknown, AAXCompatibleID_ACFPropertyMap,
                                               IID_IAAXPropertyMap, &IID_IAAXPropertyMapV2);
    mHostMap = static_cast<AAX_IACFPropertyMap*>(created.interface);
    mHostMapV2 = static_cast<AAX_IACFPropertyMap_V2*>(created.interfaceV2);
}

AAX_VPropertyMap::~AAX_VPropertyMap()
{
    acf::releaseHostInterface(mHostMapV2);
    acf::releaseHostInterface(mHostMap);
}

bool AAX_VPropertyMap::GetProperty(uint32_t property, int32_t* value) const
{
    // The host answers with a number, and any nonzero one means found. With no host map the result
    // is false and the value is left untouched.
    return mHostMap != nullptr && mHostMap->GetProperty(property, value) != 0;
}

AAX_Result AAX_VPropertyMap::AddProperty(uint32_t property, int32_t value)
{
    return mHostMap != nullptr ? mHostMap->AddProperty(property, value) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VPropertyMap::RemoveProperty(uint32_t property)
{
    return mHostMap != nullptr ? mHostMap->RemoveProperty(property) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VPropertyMap::AddPropertyWithIDArray(uint32_t property, const void* ids, uint32_t count)
{
    return mHostMapV2 != nullptr
               ? mHostMapV2->AddPropertyWithIDArray(property, static_cast<const acfUID*>(ids), count)
               : AAX_ERROR_UNIMPLEMENTED;
}

bool AAX_VPropertyMap::GetPropertyWithIDArray(uint32_t property, const void** ids, uint32_t* count) const
{
    // The same nonzero test; without the second interface neither output is written, so callers
    // must check the result before reading them.
    return mHostMapV2 != nullptr &&
           mHostMapV2->GetPropertyWithIDArray(property, reinterpret_cast<const acfUID**>(ids), count) != 0;
}
