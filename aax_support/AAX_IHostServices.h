// The plug-in's view of the host services: assertion reports and the trace log.
#pragma once

#include "aax_support/AAX_Errors.h"

#include <cstdint>

class AAX_IHostServices
{
public:
    virtual ~AAX_IHostServices() = default;
    virtual AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* note) const = 0;
    virtual AAX_Result Trace(int32_t priority, const char* message) const = 0;
};
