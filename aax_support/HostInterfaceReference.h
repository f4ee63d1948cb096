// Taking and giving back a held reference to one of the host's interfaces.
#pragma once

#include "aax_support/acf/IACFUnknown.h"

namespace acf
{

// Whatever the host stores is kept: its answer is not examined, and a refusal leaves null.
template <class Interface> Interface* queryHostInterface(IACFUnknown* hostUnknown, const acfIID& iid)
{
    void* answer = nullptr;
    if (hostUnknown != nullptr)
    {
        hostUnknown->QueryInterface(iid, &answer);
    }
    return static_cast<Interface*>(answer);
}

template <class Interface> void releaseHostInterface(Interface*& held)
{
    if (held != nullptr)
    {
        held->Release();
        held = nullptr;
    }
}

} // namespace acf
