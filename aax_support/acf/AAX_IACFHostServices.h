// The host's services object: assertion reports and the trace log.
#pragma once

#include "IACFUnknown.h"

// {88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA}
constexpr acfUID AAXCompatibleID_ACFHostServices = {
    0x88882C2D, 0xEBBC, 0x42EF, {0xC0, 0xAB, 0x89, 0x81, 0xB0, 0xBD, 0x0C, 0xCA}};
// {96D42C2D-EBBC-41EF-B0AB-9991A0ED0CCA}
constexpr acfUID IID_IAAXHostServices = {
    0x96D42C2D, 0xEBBC, 0x41EF, {0xB0, 0xAB, 0x99, 0x91, 0xA0, 0xED, 0x0C, 0xCA}};

// Implemented by the host and called by slot number, so the order of the two methods is fixed.
class AAX_IACFHostServices : public IACFUnknown
{
public:
    // Both methods are const, so a pointer to a const services object is enough to report. The
    // text arguments are plain C strings, which must be null-terminated.
    virtual acfRESULT HandleAssertFailure(const char* file, int32_t line, const char* note) const = 0; // 3
    virtual acfRESULT Trace(int32_t priority, const char* message) const = 0;                          // 4

protected:
    ~AAX_IACFHostServices() = default;
};
