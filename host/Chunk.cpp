/*
 * Keeps a chunk record and its data in one block of 64-bit words, so the header can be read as a
 * struct and the whole copied as bytes. The byte count is fixed at construction and bounds the
 * reads, whatever fSize says. A separate helper turns four-character codes into text.
 */
#include "Chunk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace aaxhost
{

// Rounds up to whole words and adds one: 13 bytes in all give (13 + 7) / 8 + 1 = 3 words.
Chunk::Chunk(uint32_t chunkID, uint32_t dataSize)
    : storage((AAX_kChunkHeaderSize + dataSize + 7) / 8 + 1, 0), byteCount(AAX_kChunkHeaderSize + dataSize)
{
    // One spare word: the record's declared one-byte data array reaches past an empty data area.
    record()->fChunkID = chunkID;
    record()->fSize = static_cast<int32_t>(dataSize);
}

Chunk Chunk::fromBytes(const void* bytes, std::size_t size)
{
    const std::size_t dataSize = size > AAX_kChunkHeaderSize ? size - AAX_kChunkHeaderSize : 0;
    Chunk chunk(0, static_cast<uint32_t>(dataSize));
    // The copy overwrites the ID and size set by the constructor; input shorter than a header
    // leaves the rest zero.
    std::memcpy(chunk.storage.data(), bytes, std::min(size, chunk.byteCount));
    return chunk;
}

std::string Chunk::name() const
{
    const char* begin = record()->fName;
    const char* end = begin + sizeof(record()->fName);
    return std::string(begin, std::find(begin, end, '\0'));
}

std::vector<uint8_t> Chunk::data() const
{
    // A negative fSize counts as 0, and an fSize of 100 with room for 40 yields 40 bytes.
    const auto announced = static_cast<std::size_t>(std::max<int32_t>(record()->fSize, 0));
    const auto* begin = reinterpret_cast<const uint8_t*>(record()) + AAX_kChunkHeaderSize;
    return std::vector<uint8_t>(begin, begin + std::min(announced, capacity()));
}

std::vector<uint8_t> Chunk::bytes() const
{
    const auto* begin = reinterpret_cast<const uint8_t*>(storage.data());
    return std::vector<uint8_t>(begin, begin + byteCount);
}

std::string fourCCText(uint32_t code)
{
    char text[16];
    const char c[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                       static_cast<char>(code >> 8), static_cast<char>(code)};
    // One unprintable byte, as in 0x41420043, switches the whole code to hex.
    if (std::all_of(c, c + 4, [](char ch) { return ch >= 0x20 && ch < 0x7F; }))
        std::snprintf(text, sizeof(text), "'%c%c%c%c'", c[0], c[1], c[2], c[3]);
    else
        std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(code));
    return text;
}

} // namespace aaxhost
