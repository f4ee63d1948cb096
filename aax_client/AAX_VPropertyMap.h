// Forwards a property map to the host's map made by its component factory.
#pragma once

#include "aax_support/AAX_IPropertyMap.h"
#include "aax_support/acf/AAX_IACFRegistration.h"

class AAX_VPropertyMap : public AAX_IPropertyMap
{
public:
    explicit AAX_VPropertyMap(IACFUnknown* hostUnknown);
    ~AAX_VPropertyMap() override;
    AAX_VPropertyMap(const AAX_VPropertyMap&) = delete;
    AAX_VPropertyMap& operator=(const AAX_VPropertyMap&) = delete;

    bool GetProperty(uint32_t property, int32_t* value) const override;
    AAX_Result AddProperty(uint32_t property, int32_t value) override;
    AAX_Result RemoveProperty(uint32_t property) override;
    AAX_Result AddPropertyWithIDArray(uint32_t property, const void* ids, uint32_t count) override;
    bool GetPropertyWithIDArray(uint32_t property, const void** ids, uint32_t* count) const override;
    AAX_IACFPropertyMap* GetIUnknown() const override { return mHostMap; }

private:
    AAX_IACFPropertyMap* mHostMap = nullptr;
    AAX_IACFPropertyMap_V2* mHostMapV2 = nullptr;
};

// The host's map behind a property map (null for none), as forwarding operations pass it on.
inline AAX_IACFPropertyMap* hostMapOf(AAX_IPropertyMap* map)
{
    return map != nullptr ? map->GetIUnknown() : nullptr;
}
