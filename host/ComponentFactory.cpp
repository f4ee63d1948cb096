/*
 * Makes the host objects a plug-in asks for by class ID. The options decide which classes and
 * which V2 interfaces the plug-in can get. The registration objects all receive the same registry,
 * which lets a collection recognize an effect descriptor made by another call, while host services
 * receive the shared log instead.
 */
#include "ComponentFactory.h"

#include "Collection.h"
#include "ComPtr.h"
#include "ComponentDescriptor.h"
#include "EffectDescriptor.h"
#include "HostResults.h"
#include "PropertyMap.h"

namespace aaxhost
{

ComponentFactory::ComponentFactory(const FactoryOptions& options_, std::shared_ptr<Registry> registry_,
                                   std::shared_ptr<HostServicesLog> servicesLog_)
    : options(options_), registry(std::move(registry_)), servicesLog(std::move(servicesLog_))
{
}

acfRESULT ComponentFactory::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    if (iid == IID_IACFUnknown || iid == IID_IACFComponentFactory)
        return answer(interfaceOut);
    return refuse(interfaceOut);
}

acfRESULT ComponentFactory::CreateComponent(const acfCLSID& clsid, IACFUnknown* outer, const acfIID& iid,
                                            void** componentOut)
{
    if (componentOut == nullptr)
        return ACF_E_POINTER;
    *componentOut = nullptr;
    // The output is already null here, so this refusal and the one for an unknown class leave no
    // stale pointer.
    if (outer != nullptr)
        return kResultNoAggregation;

    ComPtr<IACFUnknown> object;
    // A class that is switched off fails its condition and ends in the last branch, so the plug-in
    // gets the same answer as for an unknown class ID.
    if (clsid == AAXCompatibleID_ACFCollection && options.collection)
        object = ComPtr<IACFUnknown>::adopt(new Collection(registry));
    else if (clsid == AAXCompatibleID_ACFEffectDescriptor && options.effectDescriptor)
        object = ComPtr<IACFUnknown>::adopt(new EffectDescriptor(registry, options.effectDescriptorV2));
    else if (clsid == AAXCompatibleID_ACFComponentDescriptor && options.componentDescriptor)
        object = ComPtr<IACFUnknown>::adopt(new ComponentDescriptor(registry, options.componentDescriptorV2));
    else if (clsid == AAXCompatibleID_ACFPropertyMap && options.propertyMap)
        object = ComPtr<IACFUnknown>::adopt(new PropertyMap(registry, options.propertyMapV2));
    else if (clsid == AAXCompatibleID_ACFHostServices && options.hostServices)
        object = ComPtr<IACFUnknown>::adopt(new HostServices(servicesLog));
    else
        return kResultClassNotAvailable;

    // Counted before the query, so an object whose query is refused still counts as made.
    made.fetch_add(1);
    // The query's reference goes to the caller; ours is dropped with `object`.
    return object->QueryInterface(iid, componentOut);
}

} // namespace aaxhost
