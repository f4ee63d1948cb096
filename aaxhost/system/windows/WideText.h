// Between the tool's 8-bit strings (the process's code page, as in argv and fopen) and the wide
// strings of the system's W functions.
#pragma once

#include <string>

namespace aaxtool
{

std::wstring wideText(const std::string& text);
std::string narrowText(const std::wstring& text);

} // namespace aaxtool
