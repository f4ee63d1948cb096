// A chunk record with room for its data, as the host allocates one.
#pragma once

#include "aax_support/acf/AAX_SPlugInChunk.h"

#include <cstdint>
#include <cstring>
#include <vector>

class ChunkBuffer
{
public:
    using Bytes = std::vector<unsigned char>;

    // Header fields other than fSize are filled with a pattern, so that a test sees what was written.
    explicit ChunkBuffer(std::size_t dataCapacity) : mStorage(AAX_kChunkHeaderSize + dataCapacity, 0xA5)
    {
        get()->fSize = static_cast<int32_t>(dataCapacity);
    }

    // A record holding the bytes as its data.
    static ChunkBuffer holding(const Bytes& data, uint32_t chunkID = AAX_FourCC("elck"), int32_t version = -1)
    {
        ChunkBuffer chunk(data.size());
        chunk.get()->fChunkID = chunkID;
        chunk.get()->fVersion = version;
        if (!data.empty())
        {
            std::memcpy(chunk.mStorage.data() + AAX_kChunkHeaderSize, data.data(), data.size());
        }
        return chunk;
    }

    AAX_SPlugInChunk* get() { return reinterpret_cast<AAX_SPlugInChunk*>(mStorage.data()); }
    const AAX_SPlugInChunk* get() const { return reinterpret_cast<const AAX_SPlugInChunk*>(mStorage.data()); }

    // The first fSize data bytes (all of them when fSize exceeds the room).
    Bytes data() const
    {
        const std::size_t room = mStorage.size() - AAX_kChunkHeaderSize;
        const std::size_t size = get()->fSize < 0 ? 0 : static_cast<std::size_t>(get()->fSize);
        const auto begin = mStorage.begin() + AAX_kChunkHeaderSize;
        return Bytes(begin, begin + static_cast<std::ptrdiff_t>(size < room ? size : room));
    }

private:
    Bytes mStorage;
};

// The header of the chunk data followed by the given bytes.
inline ChunkBuffer::Bytes controlsData(std::initializer_list<ChunkBuffer::Bytes> parts)
{
    ChunkBuffer::Bytes data = {0x01, 0x01, 0x01, 0x01};
    for (const auto& part : parts)
    {
        data.insert(data.end(), part.begin(), part.end());
    }
    return data;
}

// A text's bytes without its terminating zero.
inline ChunkBuffer::Bytes textBytes(const char* text)
{
    return ChunkBuffer::Bytes(text, text + std::strlen(text));
}
