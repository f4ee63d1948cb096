// Taking and giving back a held reference to one of the host's interfaces.
#pragma once

#include "aax_support/acf/IACFUnknown.h"

namespace acf
{

// The host's objects are reached through their interface tables only; their dynamic types live in
// the host's module, where the sanitizer's dynamic type check cannot see them, so that check is
// off for these two calls (wherever the header is instantiated: module, stand-in host, tests).
#define OMBRETTE_HOST_TABLE_CALL __attribute__((no_sanitize("vptr")))

// Whatever the host stores is kept: its answer is not examined, and a refusal leaves null.
template <class Interface>
OMBRETTE_HOST_TABLE_CALL Interface* queryHostInterface(IACFUnknown* hostUnknown, const acfIID& iid)
{
    void* answer = nullptr;
    if (hostUnknown != nullptr)
    {
        hostUnknown->QueryInterface(iid, &answer);
    }
    return static_cast<Interface*>(answer);
}

template <class Interface> OMBRETTE_HOST_TABLE_CALL void releaseHostInterface(Interface*& held)
{
    if (held != nullptr)
    {
        held->Release();
        held = nullptr;
    }
}

// One reference to the host's unknown, added when made and given back when destroyed. A wrapper
// holds it as a member, so a constructor that throws after taking it gives it back as well.
class HeldHostUnknown
{
public:
    OMBRETTE_HOST_TABLE_CALL explicit HeldHostUnknown(IACFUnknown* hostUnknown) : held(hostUnknown)
    {
        if (held != nullptr)
        {
            held->AddRef();
        }
    }
    ~HeldHostUnknown() { releaseHostInterface(held); }
    HeldHostUnknown(const HeldHostUnknown&) = delete;
    HeldHostUnknown& operator=(const HeldHostUnknown&) = delete;

    IACFUnknown* get() const { return held; }

private:
    IACFUnknown* held = nullptr;
};

} // namespace acf
