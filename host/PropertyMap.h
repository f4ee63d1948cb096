// The host's property map: numbered 32-bit properties (and, in version 2, arrays of IDs) that
// the plug-in attaches to components, processing procedures, meters or the whole effect.
#pragma once

#include "RefCounted.h"
#include "Registry.h"
#include "aax_support/acf/AAX_IACFRegistration.h"

#include <memory>

namespace aaxhost
{

class PropertyMap final : public RefCounted<AAX_IACFPropertyMap_V2>
{
public:
    PropertyMap(std::shared_ptr<Registry> registry, bool answersV2);
    ~PropertyMap() override;

    const std::shared_ptr<PropertyMapRecord>& record() const { return properties; }

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    acfBool GetProperty(uint32_t property, int32_t* value) const override;
    acfRESULT AddProperty(uint32_t property, int32_t value) override;
    acfRESULT RemoveProperty(uint32_t property) override;
    acfRESULT AddPropertyWithIDArray(uint32_t property, const acfUID* ids, uint32_t count) override;
    acfBool GetPropertyWithIDArray(uint32_t property, const acfUID** ids, uint32_t* count) const override;

private:
    std::shared_ptr<Registry> registry;
    std::shared_ptr<PropertyMapRecord> properties = std::make_shared<PropertyMapRecord>();
    bool answersV2;
};

} // namespace aaxhost
