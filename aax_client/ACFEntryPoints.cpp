// The module's seven exported entry points. Every body runs inside a catch-all: no exception
// leaves the module; the host gets 0x8000FFFF instead.
#include "aax_support/acf/ACFEntryPoints.h"
#include "AAX_VCollection.h"
#include "EffectDescription.h"
#include "EffectsLeftBehind.h"
#include "aax_support/ACFException.h"
#include "aax_support/CACFUnknown.h"
#include "aax_support/HostServices.h"
#include "platform/Export.h"

namespace
{

// SDK version 0x0201 in the upper half, the revision in the lower half.
constexpr uint64_t kSDKVersion = 0x00000201007756BFull;

// Runs an entry point's body and returns its result, turning any exception into ACF_E_UNEXPECTED.
// New entry points must keep their work inside the body, since code outside it is not covered.
template <typename Body> acfRESULT guarded(Body&& body)
{
    try
    {
        return body();
    }
    catch (...)
    {
        return ACF_E_UNEXPECTED;
    }
}

} // namespace

// Lets the effect describe itself into a host collection, then hands the host that collection's
// plug-in definition interface.
OMBRETTE_EXPORT acfRESULT ACFRegisterPlugin(IACFUnknown* hostUnknown, IACFUnknown** pluginDefinition)
{
    return guarded(
        [&]
        {
            // Lives only for this call: its destructor releases the wrappers and its collection
            // reference. The definition survives because QueryInterface gives the caller a
            // reference of its own.
            AAX_VCollection collection(hostUnknown);
            const AAX_Result described = AAXClasses::GetEffectDescriptions(&collection);
            if (described != AAX_SUCCESS)
                return described;
            if (pluginDefinition == nullptr)
                return AAX_ERROR_NULL_OBJECT;
            *pluginDefinition = nullptr;
            AAX_IACFCollection* hostCollection = collection.GetIUnknown();
            // A missing collection and a refused query give the same answer; the host's own error
            // code is not passed on.
            if (hostCollection == nullptr ||
                hostCollection->QueryInterface(AAXCompatibleID_PluginDefinition,
                                               reinterpret_cast<void**>(pluginDefinition)) != ACF_OK)
                return AAX_ERROR_NULL_OBJECT;
            return AAX_SUCCESS;
        });
}

// No component is registered separately, so this reports success with a null definition.
OMBRETTE_EXPORT acfRESULT ACFRegisterComponent(IACFUnknown*, acfUInt32, IACFUnknown** componentDefinition)
{
    return guarded(
        [&]
        {
            if (componentDefinition != nullptr)
                *componentDefinition = nullptr;
            return AAX_SUCCESS;
        });
}

OMBRETTE_EXPORT acfRESULT ACFGetClassFactory(IACFUnknown*, const acfCLSID&, const acfIID&, void** factory)
{
    // Objects are made only through the factories registered in the description.
    return guarded(
        [&]
        {
            if (factory != nullptr)
                *factory = nullptr;
            return AAX_ERROR_UNIMPLEMENTED;
        });
}

OMBRETTE_EXPORT acfRESULT ACFCanUnloadNow(IACFUnknown*)
{
    return guarded(
        []
        {
            // Must come before the count is read: effects deleted here no longer count, so the
            // module can be unloaded on this very call.
            AAXClasses::deleteEffectsReportsHaveLeft();
            // The count itself is the answer: 0 equals the success code and permits unloading,
            // while 2 live objects return 2 and keep the module loaded.
            return static_cast<acfRESULT>(acf::activeObjectCount.load());
        });
}

OMBRETTE_EXPORT acfRESULT ACFStartup(IACFUnknown* hostUnknown)
{
    return guarded(
        [&]
        {
            acf::setHostServices(hostUnknown);
            return AAX_SUCCESS;
        });
}

OMBRETTE_EXPORT acfRESULT ACFShutdown(IACFUnknown*)
{
    return guarded(
        []
        {
            // Undoes what ACFStartup set, so the host's services are not kept past shutdown.
            acf::setHostServices(nullptr);
            return AAX_SUCCESS;
        });
}

// A null pointer is tolerated: nothing is written and the call still succeeds.
OMBRETTE_EXPORT acfRESULT ACFGetSDKVersion(uint64_t* version)
{
    return guarded(
        [&]
        {
            if (version != nullptr)
                *version = kSDKVersion;
            return AAX_SUCCESS;
        });
}
