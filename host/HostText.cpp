/*
 * Formats IDs, result codes and C strings that may be null; each function returns a string of its
 * own and shares no state.
 */
#include "HostText.h"

#include <cstdio>

namespace aaxhost
{

std::string guidText(const acfUID& id)
{
    // The text takes 32 digits, four hyphens and two braces, 38 characters and a terminator, so it
    // fits.
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                  id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return buffer;
}

std::string resultText(int32_t result)
{
    // ACF codes are read as unsigned hexadecimal values, AAX codes as small negative numbers.
    if (result < -0x10000000)
    {
        char buffer[16];
        // -2147024809 prints as 0x80070057, while -20004 lies above the limit and stays decimal.
        std::snprintf(buffer, sizeof(buffer), "0x%08X", static_cast<unsigned>(result));
        return buffer;
    }
    return std::to_string(result);
}

std::string safeText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

std::string quotedText(const char* text)
{
    return text != nullptr ? "\"" + std::string(text) + "\"" : std::string("null");
}

} // namespace aaxhost
