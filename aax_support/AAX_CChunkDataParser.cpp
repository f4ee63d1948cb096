/*
 * Turns a list of typed, named values into the bytes of a chunk and back. On the way out,
 * GetChunkDataSize tells the caller how much memory to provide, and GetChunkData computes the same
 * size again and fills it record by record. On the way in, LoadChunk replaces the list and the
 * Find methods search it. A record is a two-character type prefix, the name and a zero byte,
 * padded to a multiple of four, then the value, with numbers stored big-endian whatever the
 * machine.
 */
#include "aax_support/AAX_CChunkDataParser.h"

#include "aax_support/HostServices.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace
{

constexpr unsigned char kHeader[4] = {0x01, 0x01, 0x01, 0x01};
constexpr int32_t kTracePriority = 0x08000000;
// The name field holds the two-character type prefix, the name and a zero byte.
constexpr int64_t kMaxNameField = 255;

// Next multiple of 4, with a multiple of 4 kept: 5 becomes 8, 8 stays 8. Works in 64 bits so that
// adding 3 to a size near the 32-bit limit cannot overflow.
constexpr int64_t roundUp4(int64_t n)
{
    return (n + 3) & ~int64_t{3};
}

unsigned char* dataOf(AAX_SPlugInChunk* chunk)
{
    return reinterpret_cast<unsigned char*>(chunk) + AAX_kChunkHeaderSize;
}

const unsigned char* dataOf(const AAX_SPlugInChunk* chunk)
{
    return reinterpret_cast<const unsigned char*>(chunk) + AAX_kChunkHeaderSize;
}

// Null for an untyped record or an unknown type. The size loop and the writing loop both skip such
// records, and they must agree on that or the computed size would not match what is written.
const char* prefixOf(int32_t type)
{
    switch (type)
    {
    case AAX_CChunkDataParser::kTypeFloat:
        return "f_";
    case AAX_CChunkDataParser::kTypeInt32:
        return "l_";
    case AAX_CChunkDataParser::kTypeDouble:
        return "d_";
    case AAX_CChunkDataParser::kTypeInt16:
        return "s_";
    case AAX_CChunkDataParser::kTypeString:
        return "r_";
    default:
        return nullptr;
    }
}

// Bytes a record's value takes after its padded name, padding included.
int64_t valueBytes(const AAX_CChunkDataParser::ChunkDataValue& value)
{
    switch (value.type)
    {
    case AAX_CChunkDataParser::kTypeDouble:
        return 8;
    case AAX_CChunkDataParser::kTypeString:
        // A text of 3 characters plus its zero byte takes 4 bytes, one of 4 characters takes 8.
        return roundUp4(static_cast<int64_t>(value.text.size()) + 1);
    default:
        return 4;
    }
}

void writeBigEndian(unsigned char* out, uint64_t bits, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        // The highest byte goes first: for 4 bytes the shifts are 24, 16, 8 and 0, so 258 is
        // written as 0, 0, 1, 2.
        out[i] = static_cast<unsigned char>(bits >> (8 * (bytes - 1 - i)));
    }
}

uint64_t readBigEndian(const unsigned char* in, int bytes)
{
    uint64_t bits = 0;
    for (int i = 0; i < bytes; ++i)
    {
        bits = (bits << 8) | in[i];
    }
    return bits;
}

// Copies the bits with memcpy, because reading a float through an integer pointer would be
// undefined behaviour.
template <typename To, typename From> To bitCast(From from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

} // namespace

void AAX_CChunkDataParser::Clear()
{
    mLastFoundIndex = -1;
    mChunkVersion = -1;
    mValues.clear();
}

void AAX_CChunkDataParser::AddDouble(const char* name, double value)
{
    ChunkDataValue record;
    record.type = kTypeDouble;
    record.name = name != nullptr ? name : "";
    record.doubleValue = value;
    mValues.push_back(std::move(record));
}

void AAX_CChunkDataParser::AddInt32(const char* name, int32_t value)
{
    ChunkDataValue record;
    record.type = kTypeInt32;
    record.name = name != nullptr ? name : "";
    record.int32Value = value;
    mValues.push_back(std::move(record));
}

void AAX_CChunkDataParser::AddString(const char* name, const AAX_IString& value)
{
    ChunkDataValue record;
    record.type = kTypeString;
    record.name = name != nullptr ? name : "";
    record.text = value.Get() != nullptr ? value.Get() : "";
    mValues.push_back(std::move(record));
}

int32_t AAX_CChunkDataParser::GetChunkDataSize() const
{
    int64_t size = sizeof kHeader;
    for (const auto& value : mValues)
    {
        // Untyped records have no prefix to write them with.
        if (prefixOf(value.type) == nullptr)
        {
            continue;
        }
        // Example: an int32 named "gain" needs 2 + 4 + 1 = 7 bytes for its name field, padded to
        // 8, and 4 for the value, so with the 4 header bytes the data is 16 bytes long.
        size += roundUp4(static_cast<int64_t>(value.name.size()) + 3) + valueBytes(value);
        if (size > std::numeric_limits<int32_t>::max())
        {
            return -1;
        }
    }
    return static_cast<int32_t>(size);
}

AAX_Result AAX_CChunkDataParser::GetChunkData(AAX_SPlugInChunk* chunk) const
{
    if (chunk == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    const int32_t size = GetChunkDataSize();
    chunk->fSize = size;
    // A computed size is at least the 4 header bytes, so only -1 ends here; it is then both fSize
    // and the result.
    if (size < 1)
    {
        return size;
    }
    try
    {
        unsigned char* data = dataOf(chunk);
        // The zeros written here serve as the terminators of names and texts and as the padding;
        // the loop below copies only the other bytes.
        std::memset(data, 0, static_cast<std::size_t>(size));
        std::memcpy(data, kHeader, sizeof kHeader);
        int64_t pos = sizeof kHeader;
        for (const auto& value : mValues)
        {
            const char* prefix = prefixOf(value.type);
            if (prefix == nullptr)
            {
                continue;
            }
            const int64_t nameLength = static_cast<int64_t>(value.name.size());
            // The whole record, padding included, must lie inside the computed size.
            if (roundUp4(pos + nameLength + 3) + valueBytes(value) > size)
            {
                throw std::out_of_range("aborting: chunk data will overflow buffer");
            }
            std::memcpy(data + pos, prefix, 2);
            std::memcpy(data + pos + 2, value.name.data(), value.name.size());
            pos = roundUp4(pos + nameLength + 3);
            switch (value.type)
            {
            case kTypeDouble:
                writeBigEndian(data + pos, bitCast<uint64_t>(value.doubleValue), 8);
                pos += 8;
                break;
            case kTypeInt16:
                writeBigEndian(data + pos, static_cast<uint16_t>(value.int16Value), 2);
                // The value fills two bytes, but the record takes four, so that the next one
                // starts on a multiple of 4; reading steps over the same four.
                pos += 4;
                break;
            case kTypeString:
                std::memcpy(data + pos, value.text.data(), value.text.size());
                pos = roundUp4(pos + static_cast<int64_t>(value.text.size()) + 1);
                break;
            case kTypeFloat:
                writeBigEndian(data + pos, bitCast<uint32_t>(value.floatValue), 4);
                pos += 4;
                break;
            default:
                writeBigEndian(data + pos, static_cast<uint32_t>(value.int32Value), 4);
                pos += 4;
                break;
            }
        }
    }
    catch (const std::out_of_range& error)
    {
        acf::traceToHost(kTracePriority, "AAX_CChunkDataParser::GetChunkData ERROR: %s", error.what());
        return AAX_ERROR_CHUNK_DATA_OVERFLOW;
    }
    catch (...)
    {
        return AAX_ERROR_CHUNK_DATA_OVERFLOW;
    }
    return AAX_SUCCESS;
}

void AAX_CChunkDataParser::LoadChunk(const AAX_SPlugInChunk* chunk)
{
    // Clearing comes first, so a null chunk or one with a different header leaves an empty parser
    // and not the records of an earlier chunk.
    Clear();
    if (chunk == nullptr)
    {
        return;
    }
    mChunkVersion = chunk->fVersion;
    const int64_t size = chunk->fSize;
    const unsigned char* data = dataOf(chunk);
    if (size <= static_cast<int64_t>(sizeof kHeader) || std::memcmp(data, kHeader, sizeof kHeader) != 0)
    {
        return;
    }
    int64_t pos = sizeof kHeader;
    while (pos < size)
    {
        // A field without a zero byte ends at the data's end or after 255 bytes.
        const int64_t limit = std::min(size - pos, kMaxNameField);
        int64_t fieldLength = 0;
        while (fieldLength < limit && data[pos + fieldLength] != 0)
        {
            ++fieldLength;
        }
        ChunkDataValue record;
        if (fieldLength > 2)
        {
            record.name.assign(reinterpret_cast<const char*>(data + pos + 2),
                               static_cast<std::size_t>(fieldLength - 2));
        }
        const unsigned char typeCharacter = fieldLength > 0 ? data[pos] : 0;
        // Skips the name, its zero byte and the padding. pos can pass size here, so every value
        // read below first asks available.
        pos = roundUp4(pos + fieldLength + 1);

        // A value cut short by the data's end is not read, and its record is dropped.
        const auto available = [&](int64_t bytes) { return pos + bytes <= size; };
        switch (typeCharacter)
        {
        case 'd':
            if (!available(8))
            {
                return;
            }
            record.type = kTypeDouble;
            record.doubleValue = bitCast<double>(readBigEndian(data + pos, 8));
            pos += 8;
            break;
        case 'f':
            if (!available(4))
            {
                return;
            }
            record.type = kTypeFloat;
            record.floatValue = bitCast<float>(static_cast<uint32_t>(readBigEndian(data + pos, 4)));
            pos += 4;
            break;
        case 'l':
            if (!available(4))
            {
                return;
            }
            record.type = kTypeInt32;
            record.int32Value = static_cast<int32_t>(static_cast<uint32_t>(readBigEndian(data + pos, 4)));
            pos += 4;
            break;
        case 's':
            if (!available(2))
            {
                return;
            }
            record.type = kTypeInt16;
            record.int16Value = static_cast<int16_t>(static_cast<uint16_t>(readBigEndian(data + pos, 2)));
            pos += 4;
            break;
        case 'r':
        {
            if (!available(1))
            {
                return;
            }
            const auto* text = data + pos;
            // Searches only up to the chunk's end; a text without a zero byte in that range ends
            // the reading without its record.
            const auto* end =
                static_cast<const unsigned char*>(std::memchr(text, 0, static_cast<std::size_t>(size - pos)));
            if (end == nullptr)
            {
                return;
            }
            record.type = kTypeString;
            record.text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(end - text));
            // The padding after a text is not skipped here. The next pass sees its first zero as
            // an empty name field and rounds past the rest, which adds a nameless untyped record:
            // after "ab", 3 bytes are taken and the fourth is read that way.
            pos += static_cast<int64_t>(record.text.size()) + 1;
            break;
        }
        default:
            // Nothing is skipped for an unknown type: reading goes on right after the name field,
            // and the record is kept untyped.
            break;
        }
        mValues.push_back(std::move(record));
    }
}

// Matches by name alone and tests the type only on the record it stops at; a later record of the
// same name with the right type is not tried. When two records share a name, repeated lookups
// reach them in turn.
const AAX_CChunkDataParser::ChunkDataValue* AAX_CChunkDataParser::find(const char* name, int32_t type)
{
    const std::string_view wanted = name != nullptr ? name : "";
    const int32_t count = static_cast<int32_t>(mValues.size());
    // Starts over at the first record when nothing was found yet or the last find was the final
    // record, otherwise just after it. With 5 records and index 1, the search runs 2, 3, 4, then
    // 0, 1.
    const int32_t start = (mLastFoundIndex < 0 || mLastFoundIndex >= count - 1) ? 0 : mLastFoundIndex + 1;
    int32_t found = -1;
    for (int32_t i = start; i < count && found < 0; ++i)
    {
        if (mValues[static_cast<std::size_t>(i)].name == wanted)
        {
            found = i;
        }
    }
    // Started past the first record: wrap around up to and including the last one found.
    for (int32_t i = 0; i < start && found < 0; ++i)
    {
        if (mValues[static_cast<std::size_t>(i)].name == wanted)
        {
            found = i;
        }
    }
    if (found < 0)
    {
        return nullptr;
    }
    mLastFoundIndex = found;
    const ChunkDataValue& record = mValues[static_cast<std::size_t>(found)];
    return record.type == type ? &record : nullptr;
}

// Fails for a missing name and for a record of another type alike, and then leaves the output
// alone. A null output turns the lookup into a test for presence.
bool AAX_CChunkDataParser::FindDouble(const char* name, double* value)
{
    const ChunkDataValue* record = find(name, kTypeDouble);
    if (record == nullptr)
    {
        return false;
    }
    if (value != nullptr)
    {
        *value = record->doubleValue;
    }
    return true;
}

bool AAX_CChunkDataParser::FindInt32(const char* name, int32_t* value)
{
    const ChunkDataValue* record = find(name, kTypeInt32);
    if (record == nullptr)
    {
        return false;
    }
    if (value != nullptr)
    {
        *value = record->int32Value;
    }
    return true;
}

bool AAX_CChunkDataParser::FindString(const char* name, AAX_IString* value)
{
    const ChunkDataValue* record = find(name, kTypeString);
    if (record == nullptr)
    {
        return false;
    }
    if (value != nullptr)
    {
        value->Set(record->text.c_str());
    }
    return true;
}
