/*
 * Asks Windows for the message of an error code, trims it and appends the number.
 */
#include "aaxhost/system/windows/SystemError.h"

#include <windows.h>

namespace aaxtool
{

std::string systemErrorText(unsigned long code)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // When the system has no text, the length is 0 and the pointer stays null, so the string
    // starts empty.
    std::string said(text != nullptr ? text : "", length);
    if (text != nullptr)
        LocalFree(text);
    // System messages end in a line break, which would split an error line.
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' '))
        said.pop_back();
    const std::string number = "error " + std::to_string(code);
    return said.empty() ? number : said + " (" + number + ")";
}

std::string lastSystemError()
{
    return systemErrorText(GetLastError());
}

} // namespace aaxtool
