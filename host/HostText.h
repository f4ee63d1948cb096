// Texts for the host's records and messages: class and interface IDs, result codes, and the
// plug-in's texts, which may be null.
#pragma once

#include "aax_support/acf/ACFTypes.h"

#include <sstream>
#include <string>

namespace aaxhost
{

// "{89882C2D-77BC-42EF-707B-7981B7BD0CCA}"
std::string guidText(const acfUID& id);
// "-20004" or "0x80000004" (results with the high bit set read as the host's codes).
std::string resultText(int32_t result);
// The text, or "" for null.
std::string safeText(const char* text);
// The text in quotes, or null.
std::string quotedText(const char* text);

// "Operation(a, b, c)": one line of a record's call log.
template <typename... Args> std::string callText(const char* operation, const Args&... args)
{
    std::ostringstream out;
    out << operation << '(';
    [[maybe_unused]] const char* separator = "";
    ((out << separator << args, separator = ", "), ...);
    out << ')';
    return out.str();
}

} // namespace aaxhost
