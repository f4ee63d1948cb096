/*
 * Passes registration data on to a collection object obtained from the host, and makes the
 * descriptors and property maps that are filled along the way. A descriptor comes from
 * NewDescriptor, is filled by the caller and reaches the host through AddEffect, which hands over
 * the host object behind it. Without a host collection, the forwarding calls answer
 * AAX_ERROR_NULL_OBJECT.
 */
#include "AAX_VCollection.h"

#include "aax_support/HostInterfaceReference.h"
#include "aax_support/HostObjectCreation.h"

AAX_VCollection::AAX_VCollection(IACFUnknown* hostUnknown) : mHostUnknown(hostUnknown)
{
    const auto created =
        acf::createHostObject(hostUnknown, AAXCompatibleID_ACFCollection, IID_IAAXCollection);
    mHostCollection = static_cast<AAX_IACFCollection*>(created.interface);
}

AAX_VCollection::~AAX_VCollection()
{
    // Members are destroyed only after this body, so the wrappers are cleared here to go before
    // the host collection is released.
    mEffectDescriptors.clear();
    mPropertyMaps.clear();
    acf::releaseHostInterface(mHostCollection);
}

AAX_IEffectDescriptor* AAX_VCollection::NewDescriptor()
{
    mEffectDescriptors.push_back(std::make_unique<AAX_VEffectDescriptor>(mHostUnknown.get()));
    // The vector holds pointers, so this address survives later growth and stays valid until the
    // collection is destroyed.
    return mEffectDescriptors.back().get();
}

AAX_Result AAX_VCollection::AddEffect(const char* effectID, AAX_IEffectDescriptor* effectDescriptor)
{
    if (mHostCollection == nullptr || effectDescriptor == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return mHostCollection->AddEffect(effectID, effectDescriptor->GetIUnknown());
}

AAX_Result AAX_VCollection::SetManufacturerName(const char* name)
{
    return mHostCollection != nullptr ? mHostCollection->SetManufacturerName(name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::AddPackageName(const char* name)
{
    return mHostCollection != nullptr ? mHostCollection->AddPackageName(name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::SetPackageVersion(uint32_t version)
{
    return mHostCollection != nullptr ? mHostCollection->SetPackageVersion(version) : AAX_ERROR_NULL_OBJECT;
}

AAX_IPropertyMap* AAX_VCollection::NewPropertyMap()
{
    mPropertyMaps.push_back(std::make_unique<AAX_VPropertyMap>(mHostUnknown.get()));
    return mPropertyMaps.back().get();
}

AAX_Result AAX_VCollection::SetProperties(AAX_IPropertyMap* properties)
{
    if (mHostCollection == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return mHostCollection->SetProperties(hostMapOf(properties));
}
