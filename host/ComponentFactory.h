// The host's component factory, answered by the host unknown: it makes the registration objects
// (collection, effect descriptor, component descriptor, property map) and the host services for
// their class IDs. Each kind, and each version-2 interface, can be switched off.
#pragma once

#include "HostServices.h"
#include "RefCounted.h"
#include "Registry.h"
#include "aax_support/acf/AAX_IACFComponentFactory.h"

#include <memory>

namespace aaxhost
{

struct FactoryOptions
{
    bool collection = true;
    bool effectDescriptor = true;
    bool componentDescriptor = true;
    bool propertyMap = true;
    bool hostServices = true;
    bool effectDescriptorV2 = true;
    bool componentDescriptorV2 = true;
    bool propertyMapV2 = true;
};

class ComponentFactory final : public RefCounted<AAX_IACFComponentFactory>
{
public:
    ComponentFactory(const FactoryOptions& options, std::shared_ptr<Registry> registry,
                     std::shared_ptr<HostServicesLog> servicesLog);

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    // Hands out one reference to a new object, queried for `iid`; the class's own interface
    // IDs and IACFUnknown are answered. Nothing is made for an outer unknown.
    acfRESULT CreateComponent(const acfCLSID& clsid, IACFUnknown* outer, const acfIID& iid,
                              void** componentOut) override;

    // Objects made so far, by any class.
    int32_t componentsMade() const { return made.load(); }

private:
    FactoryOptions options;
    std::shared_ptr<Registry> registry;
    std::shared_ptr<HostServicesLog> servicesLog;
    std::atomic<int32_t> made{0};
};

} // namespace aaxhost
