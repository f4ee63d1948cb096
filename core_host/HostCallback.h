// The one function through which the core calls the host back.
#pragma once

#include "VstRecords.h"

namespace corehost
{

// Finds the owning processor through resvd1 of the calling record; calls without one (a null
// record, or resvd1 still 0 while the core's entry runs) get the fixed answers.
VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt);

} // namespace corehost
