/*
 * Asks the host unknown for its component factory, lets the factory create the object and, if
 * wanted, queries that object for version 2. The factory reference is dropped on every way out,
 * while the created ones pass to the caller, who must release them.
 */
#include "aax_support/HostObjectCreation.h"

#include "aax_support/ACFException.h"
#include "aax_support/acf/AAX_IACFComponentFactory.h"

#include <memory>

namespace
{

// Releases one held host reference when it goes out of scope.
struct HostReleaser
{
    void operator()(IACFUnknown* object) const { object->Release(); }
};
using HeldReference = std::unique_ptr<IACFUnknown, HostReleaser>;

} // namespace

namespace acf
{

HostObjectInterfaces createHostObject(IACFUnknown* hostUnknown, const acfCLSID& classID,
                                      const acfIID& interfaceID, const acfIID* version2ID)
{
    HostObjectInterfaces result;
    if (hostUnknown == nullptr)
    {
        return result;
    }
    void* factoryOut = nullptr;
    if (hostUnknown->QueryInterface(IID_IACFComponentFactory, &factoryOut) != ACF_OK)
    {
        return result;
    }
    if (factoryOut == nullptr)
    {
        throw ACFException(ACF_E_POINTER);
    }
    auto* factory = static_cast<AAX_IACFComponentFactory*>(factoryOut);
    // Adopts the reference that QueryInterface added, so the factory is released on return and on
    // a throw alike.
    const HeldReference factoryReference(factory);

    void* created = nullptr;
    // The result code is not examined; a null pointer alone means that nothing was created.
    factory->CreateComponent(classID, nullptr, interfaceID, &created);
    if (created == nullptr || version2ID == nullptr)
    {
        result.interface = created;
        return result;
    }
    // Held here until the version-2 query is through, so that a throw leaves nothing behind.
    HeldReference createdReference(static_cast<IACFUnknown*>(created));
    void* version2 = nullptr;
    if (createdReference->QueryInterface(*version2ID, &version2) == ACF_OK)
    {
        if (version2 == nullptr)
        {
            throw ACFException(ACF_E_POINTER);
        }
        result.interfaceV2 = version2;
    }
    // Ownership leaves the guard only now, when nothing after it can throw; a refused version 2
    // still yields the version 1 interface.
    result.interface = createdReference.release();
    return result;
}

} // namespace acf
