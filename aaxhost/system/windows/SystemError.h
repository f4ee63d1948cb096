// The system's own words for a Win32 error code, for the tool's error lines.
#pragma once

#include <string>

namespace aaxtool
{

// "Access is denied. (error 5)"; the code alone when the system has no text for it.
std::string systemErrorText(unsigned long code);
// The text of GetLastError().
std::string lastSystemError();

} // namespace aaxtool
