// One saved chunk: the whole record as the plug-in filled it, header and data, in storage
// aligned for the record's integers. This is what a project would store and hand back.
#pragma once

#include "aax_support/acf/AAX_SPlugInChunk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace aaxhost
{

class Chunk
{
public:
    Chunk() : Chunk(0, 0) {}
    // A zeroed record with room for `dataSize` bytes; fChunkID and fSize are set.
    Chunk(uint32_t chunkID, uint32_t dataSize);
    // A record from stored bytes (header and data); fSize is kept as stored.
    static Chunk fromBytes(const void* bytes, std::size_t size);

    AAX_SPlugInChunk* record() { return reinterpret_cast<AAX_SPlugInChunk*>(storage.data()); }
    const AAX_SPlugInChunk* record() const
    {
        return reinterpret_cast<const AAX_SPlugInChunk*>(storage.data());
    }

    uint32_t id() const { return record()->fChunkID; }
    int32_t version() const { return record()->fVersion; }
    std::string name() const;
    // The data the record's fSize announces, cut to what the record holds.
    std::vector<uint8_t> data() const;
    // The whole record: header and data area.
    std::vector<uint8_t> bytes() const;
    // Bytes of data the record has room for.
    std::size_t capacity() const { return byteCount - AAX_kChunkHeaderSize; }

private:
    std::vector<uint64_t> storage;
    std::size_t byteCount = 0;
};

// "'elck'" for printable codes, else "0x656C636B".
std::string fourCCText(uint32_t code);

} // namespace aaxhost
