// The module's one host-services wrapper, alive from start-up to shut-down, and the trace facility
// built on it.
#pragma once

#include "aax_support/AAX_VHostServices.h"

#include <cstdint>

namespace acf
{

// Null while there are no host services.
extern AAX_VHostServices* hostServices;

// A non-null host unknown creates the host services unless they exist already (the first ones
// stay); null deletes them. May throw ACFException from the wrapper's construction.
void setHostServices(IACFUnknown* hostUnknown);

// Formats into a 512-byte buffer on the stack (a longer message is cut) and sends it to the host's
// trace with the priority. Without host services nothing is formatted and the answer is 0.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
AAX_Result
traceToHost(int32_t priority, const char* format, ...);

} // namespace acf
