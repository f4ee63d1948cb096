// Forwards registration to the host's collection, and owns the effect descriptors and property
// maps made during it.
#pragma once

#include "AAX_VEffectDescriptor.h"
#include "AAX_VPropertyMap.h"
#include "aax_support/AAX_ICollection.h"
#include "aax_support/HostInterfaceReference.h"

#include <memory>
#include <vector>

class AAX_VCollection : public AAX_ICollection
{
public:
    explicit AAX_VCollection(IACFUnknown* hostUnknown);
    ~AAX_VCollection() override;
    AAX_VCollection(const AAX_VCollection&) = delete;
    AAX_VCollection& operator=(const AAX_VCollection&) = delete;

    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* effectDescriptor) override;
    AAX_Result SetManufacturerName(const char* name) override;
    AAX_Result AddPackageName(const char* name) override;
    AAX_Result SetPackageVersion(uint32_t version) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties(AAX_IPropertyMap* properties) override;

    // The host's collection (null when the host made none).
    AAX_IACFCollection* GetIUnknown() const { return mHostCollection; }

private:
    // Declared first: given back last, after the host objects made through it.
    acf::HeldHostUnknown mHostUnknown;
    AAX_IACFCollection* mHostCollection = nullptr;
    std::vector<std::unique_ptr<AAX_VEffectDescriptor>> mEffectDescriptors;
    std::vector<std::unique_ptr<AAX_VPropertyMap>> mPropertyMaps;
};
