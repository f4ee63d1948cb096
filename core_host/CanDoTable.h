// The capabilities the host claims toward the core.
#pragma once

#include "VstRecords.h"

namespace corehost
{

struct CanDoRow
{
    const char* name;
    VstInt32 answer; // a negative answer ends the table
};

// Searched in order, ended by the row "<end>".
extern const CanDoRow canDoTable[];

// The answer of the first row whose name equals `name` exactly; 0 when none matches or name is null.
VstInt32 answerCanDo(const char* name);

} // namespace corehost
