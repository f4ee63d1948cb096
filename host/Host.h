// The stand-in AAX host: loads a plug-in module, starts it up, registers it, makes and drives
// instances, and shuts it down again. It reaches the module only through the exported entry
// points and the interfaces they hand back. See docs/aax-host.md.
#pragma once

#include "Bundle.h"
#include "ComPtr.h"
#include "ComponentFactory.h"
#include "DescriptionRecords.h"
#include "HostServices.h"
#include "HostUnknown.h"
#include "Instance.h"
#include "Registry.h"
#include "Status.h"

#include <memory>
#include <string>
#include <vector>

namespace aaxhost
{

struct HostOptions
{
    // Off: the host unknown refuses the component-factory ID.
    bool componentFactory = true;
    FactoryOptions factory;
};

class Host
{
public:
    explicit Host(const HostOptions& options = {});
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    // Shuts down whatever is still up.
    ~Host();

    Status load(const std::string& modulePath);
    // ACFStartup with the host unknown.
    Status startUp();
    // ACFRegisterPlugin with the host unknown; keeps the plug-in definition and its description.
    Status registerPlugin();
    // What the last successful registration described; null before.
    const CollectionRecord* description() const { return describedCollection.get(); }

    // The instance belongs to the host until destroyInstance or shutDown.
    Status createInstance(Instance*& instance, const InstanceOptions& options = {});
    void destroyInstance(Instance* instance);
    const std::vector<std::unique_ptr<Instance>>& instances() const { return liveInstances; }
    // Every instance's idle; the first failure is returned.
    Status idle();

    // Destroys the instances, releases the definition, asks ACFCanUnloadNow, calls ACFShutdown,
    // and frees the module unless it reported live objects.
    Status shutDown();
    // ACFCanUnloadNow's answer at the last shutdown (0: the module could be unloaded).
    int32_t unloadAnswer() const { return lastUnloadAnswer; }

    Status sdkVersion(uint64_t& version) const;

    Bundle& bundle() { return module; }
    IACFUnknown* hostUnknown() const { return unknown.get(); }
    std::vector<TraceRecord> traces() const { return servicesLog->traces(); }
    std::vector<AssertRecord> asserts() const { return servicesLog->asserts(); }
    // Every collection the factory made, also those not returned as the definition.
    std::vector<std::shared_ptr<CollectionRecord>> collectionsMade() const
    {
        return registry->collectionsMade();
    }

private:
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    std::shared_ptr<HostServicesLog> servicesLog = std::make_shared<HostServicesLog>();
    ComPtr<HostUnknown> unknown;
    Bundle module;
    bool started = false;
    ComPtr<IACFUnknown> definition;
    std::shared_ptr<CollectionRecord> describedCollection;
    std::vector<std::unique_ptr<Instance>> liveInstances;
    int32_t lastUnloadAnswer = 0;
};

} // namespace aaxhost
