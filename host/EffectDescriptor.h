// The host's effect descriptor: names, categories, factories, resources, components and meters
// of one effect.
#pragma once

#include "RefCounted.h"
#include "Registry.h"
#include "aax_support/acf/AAX_IACFRegistration.h"

#include <memory>

namespace aaxhost
{

// Receives one effect's description through the COM-style interface and collects it in a record
// that outlives the descriptor. The host reads the result through record(), while the registry
// links the interface pointer to that same record for as long as the object exists.
class EffectDescriptor final : public RefCounted<AAX_IACFEffectDescriptor_V2>
{
public:
    EffectDescriptor(std::shared_ptr<Registry> registry, bool answersV2);
    ~EffectDescriptor() override;

    const std::shared_ptr<EffectRecord>& record() const { return effect; }

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    acfRESULT AddComponent(AAX_IACFComponentDescriptor* component) override;
    acfRESULT AddName(const char* name) override;
    acfRESULT AddCategory(uint32_t category) override;
    acfRESULT AddCategoryBypassParameter(uint32_t category, const char* parameterID) override;
    acfRESULT AddProcPtr(void* procPtr, uint32_t procID) override;
    acfRESULT SetProperties(AAX_IACFPropertyMap* properties) override;
    acfRESULT AddResourceInfo(int32_t resourceType, const char* fileName) override;
    acfRESULT AddMeterDescription(uint32_t meterID, const char* name,
                                  AAX_IACFPropertyMap* properties) override;
    acfRESULT AddControlMIDINode(uint32_t nodeID, int32_t nodeType, const char* nodeName,
                                 uint32_t channelMask) override;

private:
    // Shared ownership keeps the registry alive until the destructor has removed this object from
    // it.
    std::shared_ptr<Registry> registry;
    // Built before the constructor body runs, which hands it to the registry; the pointer is never
    // replaced afterwards, so holders of it see later additions.
    std::shared_ptr<EffectRecord> effect = std::make_shared<EffectRecord>();
    bool answersV2;
};

} // namespace aaxhost
