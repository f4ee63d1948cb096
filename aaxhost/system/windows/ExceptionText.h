// How the tool names an exception a process ended with: "exception 0xC0000005 (access
// violation)". Written into a caller's buffer without allocating, so that a crashing process can
// still describe its own crash.
#pragma once

#include <windows.h>

#include <cstddef>

namespace aaxtool
{

constexpr std::size_t kExceptionTextSize = 96;

void describeException(DWORD code, char (&text)[kExceptionTextSize]);

} // namespace aaxtool
