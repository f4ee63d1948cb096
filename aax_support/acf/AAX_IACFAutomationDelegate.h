// The host's automation service of one instance.
#pragma once

#include "IACFUnknown.h"

// {9D5E3D3D-42DC-5EFA-2217-EEE2E8E53E2E}
constexpr acfUID IID_IAAXAutomationDelegateV1 = {
    0x9D5E3D3D, 0x42DC, 0x5EFA, {0x22, 0x17, 0xEE, 0xE2, 0xE8, 0xE5, 0x3E, 0x2E}};

// The trailing numbers are table slots counted from 0; QueryInterface, AddRef and Release take 0
// to 2. The host calls by position, so reordering or inserting a method would make every later
// call reach the wrong function.
class AAX_IACFAutomationDelegate : public IACFUnknown
{
public:
    virtual acfRESULT RegisterParameter(const char* parameterID) = 0;                                 // 3
    virtual acfRESULT UnregisterParameter(const char* parameterID) = 0;                               // 4
    virtual acfRESULT PostSetValueRequest(const char* parameterID, double normalizedValue) const = 0; // 5
    virtual acfRESULT PostCurrentValue(const char* parameterID, double normalizedValue) const = 0;    // 6
    virtual acfRESULT PostTouchRequest(const char* parameterID) = 0;                                  // 7
    virtual acfRESULT PostReleaseRequest(const char* parameterID) = 0;                                // 8
    virtual acfRESULT GetTouchState(const char* parameterID, bool* touched) = 0;                      // 9

protected:
    // Protected and not virtual: it adds no slot to the table, and nobody can delete the host's
    // object through this type instead of calling Release.
    ~AAX_IACFAutomationDelegate() = default;
};
