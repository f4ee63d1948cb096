// Writes the chunk fuzzer's seeds into the folder given as the argument: controls-state chunks
// from the real writer, each a record's 56-byte header followed by its data.
#include "ChunkFuzzEffect.h"
#include "SeedFolder.h"

#include "aax_support/AAX_CChunkDataParser.h"
#include "aax_support/AAX_CString.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Builds four chunk records and saves each under its own name in the seed folder. Two come from a
// ChunkFuzzEffect, before and after its values change; two are assembled entry by entry with the
// parser. A failed save shows up in main's exit code.
bool save(const std::string& path, const std::vector<unsigned char>& record)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool complete = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    // fclose stands first so that the file is closed after a short write too; its result counts
    // because buffered bytes may only be written then.
    return std::fclose(file) == 0 && complete;
}

std::vector<unsigned char> recordOf(const AAX_CChunkDataParser& parser)
{
    std::vector<unsigned char> record(AAX_kChunkHeaderSize +
                                      static_cast<std::size_t>(parser.GetChunkDataSize()));
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    parser.GetChunkData(chunk);
    chunk->fVersion = -1;
    chunk->fChunkID = AAX_CEffectParameters::kControlsChunkID;
    return record;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = fuzzsupport::seedFolder(argc, argv);
    bool ok = true;

    ChunkFuzzEffect effect;
    // save stands left of &&, so a failure does not skip the later seeds.
    ok = save(folder + "/defaults", effect.controlsChunk()) && ok;
    // The new values all differ from the constructor's 0.5, on, 0.25 and off.
    effect.UpdateParameterNormalizedValue("0", 0.75, 0);
    effect.UpdateParameterNormalizedValue("1", 0.0, 0);
    effect.UpdateParameterNormalizedValue("2", 1.0, 0);
    effect.UpdateParameterNormalizedValue("10", 1.0, 0);
    ok = save(folder + "/changed", effect.controlsChunk()) && ok;

    AAX_CChunkDataParser example;
    example.AddDouble("0", 0.5);
    example.AddInt32("1", 1);
    ok = save(folder + "/example", recordOf(example)) && ok;

    AAX_CChunkDataParser mixed;
    mixed.AddInt32("10", 1);
    mixed.AddString("s", AAX_CString("ab"));
    // Lies outside the 0 to 1 range of the effect's parameter "2"; the string entries match none
    // of its parameters.
    mixed.AddDouble("2", -1.5);
    mixed.AddString("text", AAX_CString("three"));
    mixed.AddInt32("MasterBypassID", 1);
    mixed.AddDouble("0", 0.3);
    ok = save(folder + "/mixed", recordOf(mixed)) && ok;

    return ok ? 0 : 1;
}
