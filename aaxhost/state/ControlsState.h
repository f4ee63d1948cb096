// The 'elck' chunk ("Complete Controls State"): the header 01 01 01 01, then one record per
// parameter (the master bypass has none): a two-character type prefix ("d_" double, "f_" float,
// "l_" int32, "s_" int16, "r_" text), the parameter ID and a zero byte, padded to a multiple of
// 4, then the big-endian value, padded to a multiple of 4.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aaxtool
{

struct ControlsRecord
{
    char type = 'd'; // the prefix's first character
    std::string id;
    double number = 0.0; // every type but text
    std::string text;    // "r_" only
};

// Fails (ToolError) on a wrong header, an unknown type or a record that runs past the data.
std::vector<ControlsRecord> decodeControlsState(const std::vector<uint8_t>& data);

const char* recordTypeName(char type);

} // namespace aaxtool
