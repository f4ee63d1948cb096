// The core's texts are 8-bit strings in no declared encoding; the tool shows them as UTF-8. A
// text that is valid UTF-8 stays as it is; every byte that is not part of a valid UTF-8 sequence
// is read as Windows-1252 (the code page of the cores this plug-in is built for, and Latin-1 for
// 0xA0 and above), so "90\xB0" shows as "90°". The five bytes Windows-1252 leaves undefined become
// U+FFFD.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace aaxtool
{

std::string utf8Text(std::string_view bytes);

// A text for one line of a terminal: utf8Text, with every control character (C0, DEL and C1:
// escape sequences, carriage returns, line feeds, tabs) shown as U+FFFD, so that a core's text
// can neither break the line nor steer the terminal.
std::string lineText(std::string_view bytes);

// Characters (code points) of a text utf8Text gave.
std::size_t characterCount(std::string_view utf8);

// Every text of a JSON value (keys included) passed through utf8Text, so that it can be printed.
void makeUtf8(nlohmann::json& value);

// The JSON text of a value whose texts may hold any bytes: what every JSON output of the tool
// prints. `indent` as nlohmann's dump (-1: one line).
std::string jsonText(nlohmann::json value, int indent = -1);

} // namespace aaxtool
