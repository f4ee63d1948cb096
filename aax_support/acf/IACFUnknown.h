// The base of every interface exchanged with the host: QueryInterface, AddRef and Release at
// slots 0, 1 and 2. Interfaces have no virtual destructor: objects die through Release.
#pragma once

#include "ACFTypes.h"

// {00000000-0000-0000-C000-000000000046}
constexpr acfIID IID_IACFUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IACFUnknown
{
public:
    virtual acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) = 0; // 0
    virtual acfUInt32 AddRef() = 0;                                               // 1
    virtual acfUInt32 Release() = 0;                                              // 2

protected:
    ~IACFUnknown() = default;
};
