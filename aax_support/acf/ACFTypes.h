// The component framework's basic types: 128-bit IDs and 32-bit results.
#pragma once

#include "aax_support/AAX_Errors.h"

#include <cstddef>
#include <cstdint>

using acfRESULT = int32_t;
using acfUInt32 = uint32_t;
using acfBool = int32_t; // a 32-bit truth value of the host's tables

// A GUID: {Data1-Data2-Data3-Data4[0..1]-Data4[2..7]}, stored as on Windows.
struct acfUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(acfUID) == 16);
static_assert(offsetof(acfUID, Data2) == 4);
static_assert(offsetof(acfUID, Data3) == 6);
static_assert(offsetof(acfUID, Data4) == 8);

using acfIID = acfUID;
using acfCLSID = acfUID;

constexpr bool operator==(const acfUID& a, const acfUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

constexpr bool operator!=(const acfUID& a, const acfUID& b)
{
    return !(a == b);
}

constexpr acfRESULT ACF_OK = 0;
