// How a wrapper obtains its host object: the host unknown's component factory creates it, and
// the new object is asked once for its version-2 interface when the wrapper has one.
#pragma once

#include "aax_support/acf/IACFUnknown.h"

namespace acf
{

// The interfaces of one host object, each holding one reference, or null when not obtained.
struct HostObjectInterfaces
{
    void* interface = nullptr;
    void* interfaceV2 = nullptr;
};

// A null host unknown or one without a component factory gives no interfaces. A query that
// reports success without a pointer throws ACFException(ACF_E_POINTER), holding nothing.
HostObjectInterfaces createHostObject(IACFUnknown* hostUnknown, const acfCLSID& classID,
                                      const acfIID& interfaceID, const acfIID* version2ID = nullptr);

} // namespace acf
