// The host's collection: the effects of one plug-in package, with the package's names and
// version. It is also the plug-in definition the plug-in hands back from registration.
#pragma once

#include "RefCounted.h"
#include "Registry.h"
#include "aax_support/acf/AAX_IACFRegistration.h"

#include <memory>

namespace aaxhost
{

class Collection final : public RefCounted<AAX_IACFCollection>
{
public:
    explicit Collection(std::shared_ptr<Registry> registry);
    ~Collection() override;

    const std::shared_ptr<CollectionRecord>& record() const { return collection; }

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    acfRESULT Reserved3() override;
    acfRESULT Reserved4() override;
    acfRESULT Reserved5() override;
    acfRESULT Reserved6() override;
    acfRESULT AddEffect(const char* effectID, AAX_IACFEffectDescriptor* effectDescriptor) override;
    acfRESULT SetManufacturerName(const char* name) override;
    acfRESULT AddPackageName(const char* name) override;
    acfRESULT SetPackageVersion(uint32_t version) override;
    acfRESULT SetProperties(AAX_IACFPropertyMap* properties) override;

private:
    acfRESULT reserved(const char* name);

    std::shared_ptr<Registry> registry;
    std::shared_ptr<CollectionRecord> collection = std::make_shared<CollectionRecord>();
};

} // namespace aaxhost
