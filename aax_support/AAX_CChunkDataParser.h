// Writes values as typed, named records into the data of a chunk and reads them back. A chunk
// comes from a saved project and may be damaged, so reading never looks outside fSize bytes and
// keeps only records it read whole.
#pragma once

#include "aax_support/AAX_Errors.h"
#include "aax_support/AAX_IString.h"
#include "aax_support/acf/AAX_SPlugInChunk.h"

#include <cstdint>
#include <string>
#include <vector>

class AAX_CChunkDataParser
{
public:
    static constexpr int32_t kTypeUntyped = 0; // only reading produces it; it never matches
    static constexpr int32_t kTypeFloat = 1;
    static constexpr int32_t kTypeInt32 = 2;
    static constexpr int32_t kTypeDouble = 3;
    static constexpr int32_t kTypeInt16 = 4;
    static constexpr int32_t kTypeString = 5;

    struct ChunkDataValue
    {
        int32_t type = kTypeUntyped;
        std::string name;
        double doubleValue = 0.0;
        float floatValue = 0.0f;
        int32_t int32Value = 0;
        int16_t int16Value = 0;
        std::string text;
    };

    void Clear();
    void AddDouble(const char* name, double value);
    void AddInt32(const char* name, int32_t value);
    void AddString(const char* name, const AAX_IString& value);

    // Bytes the records take in a chunk's data; -1 when that exceeds the 32-bit range.
    int32_t GetChunkDataSize() const;
    // Writes fSize and the fSize bytes of fData, which the caller provides. -333 when the records
    // would not fit the computed size.
    AAX_Result GetChunkData(AAX_SPlugInChunk* chunk) const;
    // Replaces the records with those read from the chunk and takes its version.
    void LoadChunk(const AAX_SPlugInChunk* chunk);
    int32_t GetChunkVersion() const { return mChunkVersion; }

    // A lookup resumes after the last record found and wraps around, so that reading back records
    // in the order they were written costs one comparison each. A null name is the empty one.
    bool FindDouble(const char* name, double* value);
    bool FindInt32(const char* name, int32_t* value);
    bool FindString(const char* name, AAX_IString* value);

private:
    const ChunkDataValue* find(const char* name, int32_t type);

    int32_t mLastFoundIndex = -1;
    int32_t mChunkVersion = -1;
    std::vector<ChunkDataValue> mValues;
};
