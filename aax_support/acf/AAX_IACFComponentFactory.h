// The host's component factory, queried on the host unknown; it makes the host objects that
// the plug-in's wrappers forward to.
#pragma once

#include "IACFUnknown.h"

// {382B6A96-7FD0-11D6-BCFE-00306542A024}
constexpr acfIID IID_IACFComponentFactory = {
    0x382B6A96, 0x7FD0, 0x11D6, {0xBC, 0xFE, 0x00, 0x30, 0x65, 0x42, 0xA0, 0x24}};

class AAX_IACFComponentFactory : public IACFUnknown
{
public:
    virtual acfRESULT CreateComponent(const acfCLSID& clsid, IACFUnknown* outer, const acfIID& iid,
                                      void** componentOut) = 0; // 3

protected:
    ~AAX_IACFComponentFactory() = default;
};
