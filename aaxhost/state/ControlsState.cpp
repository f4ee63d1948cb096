/*
 * Decodes a controls-state chunk into records, in stored order. decodeControlsState walks the data
 * once with a single position: it finds the zero that ends the name, takes the type from the
 * prefix, derives the value's width from it and decodes the value. Positions round up to 4 from
 * the chunk's start, which suits the 4-byte header. The first malformed record throws, so no
 * partial list is returned.
 */
#include "aaxhost/state/ControlsState.h"

#include "aaxhost/base/ToolError.h"

#include <cstring>

namespace aaxtool
{
namespace
{

// The caller must make sure that at + width lies within the data.
uint64_t readBigEndian(const std::vector<uint8_t>& data, std::size_t at, std::size_t width)
{
    uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | data[at + i];
    return value;
}

std::size_t roundUp4(std::size_t position)
{
    return (position + 3) & ~static_cast<std::size_t>(3);
}

} // namespace

const char* recordTypeName(char type)
{
    switch (type)
    {
    case 'd':
        return "double";
    case 'f':
        return "float";
    case 'l':
        return "int32";
    case 's':
        return "int16";
    case 'r':
        return "text";
    default:
        return "?";
    }
}

std::vector<ControlsRecord> decodeControlsState(const std::vector<uint8_t>& data)
{
    if (data.size() < 4 || data[0] != 1 || data[1] != 1 || data[2] != 1 || data[3] != 1)
        throw ToolError("the controls-state chunk does not start with its header 01 01 01 01");
    std::vector<ControlsRecord> records;
    std::size_t position = 4;
    while (position < data.size())
    {
        const auto* start = reinterpret_cast<const char*>(data.data() + position);
        const std::size_t length = strnlen(start, data.size() - position);
        // strnlen stops at the end of the data, so a name without its zero has a length that
        // reaches data.size() exactly.
        if (position + length >= data.size())
            throw ToolError("the controls-state record at byte " + std::to_string(position) + " has no end");
        if (length < 2 || start[1] != '_')
            throw ToolError("the controls-state record at byte " + std::to_string(position) +
                            " has no type prefix");
        ControlsRecord record;
        record.type = start[0];
        record.id.assign(start + 2, length - 2);
        // The + 1 steps over the zero byte: a 6-byte name at position 4 ends at 11, so its value
        // starts at 12. With padding missing at the end of the data, the position can pass
        // data.size().
        position = roundUp4(position + length + 1);
        std::size_t width = 0;
        switch (record.type)
        {
        case 'd':
            width = 8;
            break;
        case 'f':
        case 'l':
        case 's':
            width = 4;
            break;
        case 'r':
            // The min covers such a position. A text without its zero gets a width one byte more
            // than is left, so the size check below rejects it.
            width = strnlen(reinterpret_cast<const char*>(data.data() + std::min(position, data.size())),
                            data.size() - std::min(position, data.size())) +
                    1;
            break;
        default:
            throw ToolError("the controls-state record \"" + record.id + "\" has the unknown type '" +
                            std::string(1, record.type) + "'");
        }
        if (position + width > data.size())
            throw ToolError("the controls-state record \"" + record.id + "\" runs past the chunk's end");
        const uint64_t raw =
            record.type == 'r' ? 0 : readBigEndian(data, position, record.type == 'd' ? 8 : 4);
        if (record.type == 'd')
        {
            std::memcpy(&record.number, &raw, sizeof(double));
        }
        else if (record.type == 'f')
        {
            const auto bits = static_cast<uint32_t>(raw);
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof(value));
            record.number = value;
        }
        else if (record.type == 'l')
        {
            record.number = static_cast<int32_t>(static_cast<uint32_t>(raw));
        }
        else if (record.type == 's')
        {
            // The number sits in the first two of the four bytes: FF FE 00 00 gives 0xFFFE0000,
            // shifted 0xFFFE, which is -2.
            record.number = static_cast<int16_t>(static_cast<uint16_t>(raw >> 16));
        }
        else
        {
            record.text.assign(reinterpret_cast<const char*>(data.data() + position), width - 1);
        }
        // Rounding may pass the end after the last record; the loop then stops, so padding missing
        // there is accepted.
        position = roundUp4(position + width);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace aaxtool
