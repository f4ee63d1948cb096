// A component's property map as the description sees it.
#pragma once

#include "aax_support/AAX_Errors.h"

#include <cstdint>

class AAX_IACFPropertyMap;

class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;
    virtual bool GetProperty(uint32_t property, int32_t* value) const = 0;
    virtual AAX_Result AddProperty(uint32_t property, int32_t value) = 0;
    virtual AAX_Result RemoveProperty(uint32_t property) = 0;
    virtual AAX_Result AddPropertyWithIDArray(uint32_t property, const void* ids, uint32_t count) = 0;
    virtual bool GetPropertyWithIDArray(uint32_t property, const void** ids, uint32_t* count) const = 0;
    // The host's map this object forwards to (null when the host made none).
    virtual AAX_IACFPropertyMap* GetIUnknown() const = 0;
};
