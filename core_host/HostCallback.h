// The one function through which the core calls the host back.
#pragma once

#include "VstRecords.h"

namespace corehost
{

// Finds the owning processor of the calling record among the bound records; calls without one (a
// null record, or a record not bound yet while the core's entry runs) get the fixed answers.
VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt);

} // namespace corehost
