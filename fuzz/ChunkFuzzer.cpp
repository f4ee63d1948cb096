// Feeds damaged controls-state chunks to the reader, the restore and the comparison. The input
// is a chunk record as a host stores it: the 56-byte header, then the data.
#include "ChunkFuzzEffect.h"

#include "aax_support/AAX_CChunkDataParser.h"
#include "aax_support/AAX_CString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// The header's fSize stays when the data holds that many bytes (a negative one too); otherwise
// it is cut to the data present, as a host allocates what it read.
std::vector<unsigned char> recordFrom(const uint8_t* input, std::size_t size)
{
    const std::size_t dataSize = size > AAX_kChunkHeaderSize ? size - AAX_kChunkHeaderSize : 0;
    std::vector<unsigned char> record(AAX_kChunkHeaderSize + dataSize, 0);
    if (size > 0)
    {
        std::memcpy(record.data(), input, size);
    }
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    if (chunk->fSize > static_cast<int64_t>(dataSize))
    {
        chunk->fSize = static_cast<int32_t>(dataSize);
    }
    chunk->fChunkID = AAX_CEffectParameters::kControlsChunkID;
    return record;
}

std::vector<unsigned char> written(const AAX_CChunkDataParser& parser)
{
    const int32_t size = parser.GetChunkDataSize();
    if (size < 0)
    {
        __builtin_trap();
    }
    std::vector<unsigned char> record(AAX_kChunkHeaderSize + static_cast<std::size_t>(size));
    if (parser.GetChunkData(reinterpret_cast<AAX_SPlugInChunk*>(record.data())) != AAX_SUCCESS)
    {
        __builtin_trap(); // the writer must fit what it computed
    }
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size)
{
    const std::vector<unsigned char> record = recordFrom(input, size);
    const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*>(record.data());

    // Whatever was read writes back in a form that reads and writes back unchanged.
    AAX_CChunkDataParser parser;
    parser.LoadChunk(chunk);
    double number = 0.0;
    int32_t integer = 0;
    AAX_CString text;
    for (const char* name : {"0", "1", "2", "10", "MasterBypassID", ""})
    {
        parser.FindDouble(name, &number);
        parser.FindInt32(name, &integer);
        parser.FindString(name, &text);
    }
    const std::vector<unsigned char> once = written(parser);
    AAX_CChunkDataParser again;
    again.LoadChunk(reinterpret_cast<const AAX_SPlugInChunk*>(once.data()));
    if (written(again) != once)
    {
        __builtin_trap();
    }

    ChunkFuzzEffect effect;
    effect.SetChunk(AAX_CEffectParameters::kControlsChunkID, chunk);
    bool equal = false;
    effect.CompareActiveChunk(chunk, &equal);
    // The values just restored must compare equal with the chunk they came from.
    const std::vector<unsigned char> current = effect.controlsChunk();
    effect.CompareActiveChunk(reinterpret_cast<const AAX_SPlugInChunk*>(current.data()), &equal);
    if (!equal)
    {
        bool hasNaN = false;
        for (const char* id : {"0", "2"})
        {
            double value = 0.0;
            effect.GetParameterNormalizedValue(id, &value);
            hasNaN = hasNaN || value != value;
        }
        if (!hasNaN)
        {
            __builtin_trap();
        }
    }
    return 0;
}
