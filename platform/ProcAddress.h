// Typed lookup of an exported function.
#pragma once

#include "Win32.h"

namespace platform
{

// GetProcAddress, converted to the function type the caller expects (null when not exported).
template <typename Function> Function procAddress(HMODULE module, const char* name)
{
    // Through the generic function-pointer type, which converts to every other one.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace platform
