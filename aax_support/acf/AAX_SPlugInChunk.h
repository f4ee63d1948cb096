// The chunk record exchanged with the host (little-endian, as in memory); fData holds fSize bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct AAX_SPlugInChunk
{
    int32_t fSize;
    int32_t fVersion;
    uint32_t fManufacturerID;
    uint32_t fProductID;
    uint32_t fPlugInID;
    uint32_t fChunkID;
    char fName[32];
    char fData[1]; // the host allocates fSize bytes here
};

// Bytes in front of the data.
constexpr std::size_t AAX_kChunkHeaderSize = 56;
static_assert(offsetof(AAX_SPlugInChunk, fSize) == 0);
static_assert(offsetof(AAX_SPlugInChunk, fVersion) == 4);
static_assert(offsetof(AAX_SPlugInChunk, fManufacturerID) == 8);
static_assert(offsetof(AAX_SPlugInChunk, fProductID) == 12);
static_assert(offsetof(AAX_SPlugInChunk, fPlugInID) == 16);
static_assert(offsetof(AAX_SPlugInChunk, fChunkID) == 20);
static_assert(offsetof(AAX_SPlugInChunk, fName) == 24);
static_assert(offsetof(AAX_SPlugInChunk, fData) == AAX_kChunkHeaderSize);

// Four-character codes: the first character is the most significant byte.
constexpr uint32_t AAX_FourCC(const char (&code)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}
