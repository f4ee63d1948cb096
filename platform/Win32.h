// The Win32 functions the system calls. On Windows these are the system's own; elsewhere the
// stand-in layer in platform/posix gives the same names, arguments and observable behaviour.
// This is the only header outside platform/ that knows which operating system it runs on.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include "posix/Win32Posix.h"
#endif

namespace platform
{
// The separator of the paths that GetModuleFileNameA reports.
#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif
} // namespace platform
