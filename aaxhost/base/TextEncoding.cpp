/*
 * Repairs byte strings into valid UTF-8 for the terminal and for JSON. utf8Text walks the bytes,
 * copies what sequenceLength accepts and re-encodes each other byte through append. The remaining
 * functions build on that result: lineText and makeUtf8 call it first, while characterCount relies
 * on its input having been through it. No state is kept between calls.
 */
#include "aaxhost/base/TextEncoding.h"

#include <cstdint>

namespace aaxtool
{
namespace
{

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 for 0x80..0x9F; 0 marks the five bytes it leaves undefined.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The length of the valid UTF-8 sequence at `at` (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when the bytes there are not one.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The second byte's range carries the special cases: E0 80 would be overlong, so E0 needs A0
    // or above; ED A0 would start a surrogate, so ED stops at 9F.
    std::size_t length = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 0;
    // The length test must come first, because byte(1) would otherwise read past the end of a
    // sequence cut short.
    if (at + length > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// Has no four-byte form, so c must stay below 0x10000; utf8Text passes at most U+FFFD. For example
// 0xB0 becomes C2 B0, and 0x20AC becomes E2 82 AC.
void append(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string utf8Text(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();)
    {
        const std::size_t length = sequenceLength(bytes, at);
        if (length > 0)
        {
            out.append(bytes.substr(at, length));
            at += length;
            continue;
        }
        // Only one byte is consumed, so the rest of a broken sequence is examined afresh: E2 82 41
        // gives U+00E2, U+201A and "A". ASCII never gets here, which keeps the table index below
        // from going negative.
        const auto byte = static_cast<uint8_t>(bytes[at++]);
        if (byte >= 0xA0)
            append(out, byte);
        else
        {
            const char16_t mapped = kWindows1252High[byte - 0x80];
            append(out, mapped != 0 ? mapped : kReplacement);
        }
    }
    return out;
}

std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so 39 30 C2 B0 counts as 3.
    for (char c : utf8)
        count += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

void makeUtf8(nlohmann::json& value)
{
    if (value.is_string())
        value = utf8Text(value.get_ref<const std::string&>());
    else if (value.is_array())
        for (auto& element : value)
            makeUtf8(element);
    else if (value.is_object())
    {
        // Keys cannot be changed in place, so the object is rebuilt. When two keys convert to the
        // same text, the later one replaces the earlier.
        nlohmann::json converted = nlohmann::json::object();
        for (auto& [key, element] : value.items())
        {
            makeUtf8(element);
            converted[utf8Text(key)] = std::move(element);
        }
        value = std::move(converted);
    }
}

std::string jsonText(nlohmann::json value, int indent)
{
    // Must precede dump, which by default throws on invalid UTF-8. The value is a copy, so the
    // caller's stays unchanged.
    makeUtf8(value);
    return value.dump(indent);
}

std::string lineText(std::string_view bytes)
{
    const std::string utf8 = utf8Text(bytes);
    std::string line;
    line.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i)
    {
        // Unsigned, or bytes from 0x80 up would be negative where char is signed and pass for
        // controls.
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // C1 controls are U+0080..U+009F: C2 80..C2 9F in UTF-8.
        const bool c1 =
            byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1)
        {
            line += "\xEF\xBF\xBD";
            // Skips the second byte of a C1 control, so that the pair gives one U+FFFD.
            i += c1 ? 1 : 0;
        }
        else
            line += utf8[i];
    }
    return line;
}

} // namespace aaxtool
