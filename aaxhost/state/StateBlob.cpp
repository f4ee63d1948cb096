/*
 * Converts between the bytes of a state blob and a StateBlob. Decoding goes from the end: the word
 * 8 bytes before it holds the marker that decides whether the rest is kept whole as the core's
 * chunk or split into programs. Encoding writes the dump form only, as two counts, equal-sized
 * program records, the marker and the current program, so that decodeStateBlob can read it back.
 * Words are big-endian, and floats travel as their 32-bit patterns.
 */
#include "aaxhost/state/StateBlob.h"

#include "aaxhost/base/ToolError.h"

#include <algorithm>
#include <cstring>

namespace aaxtool
{
namespace
{

// The caller must make sure that four bytes exist at the offset.
uint32_t readWord(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    return (static_cast<uint32_t>(bytes[offset]) << 24) | (static_cast<uint32_t>(bytes[offset + 1]) << 16) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 8) | static_cast<uint32_t>(bytes[offset + 3]);
}

void writeWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

const char* formName(StateBlob::Form form)
{
    switch (form)
    {
    case StateBlob::Form::Empty:
        return "empty";
    case StateBlob::Form::Chunk:
        return "chunk";
    case StateBlob::Form::ParameterDump:
        return "parameter dump";
    }
    return "?";
}

StateBlob decodeStateBlob(const std::vector<uint8_t>& bytes)
{
    StateBlob blob;
    blob.size = bytes.size();
    // Too short for a trailer and any content: the form stays Empty and the marker 0, without an
    // error.
    if (bytes.size() < 12)
        return blob;
    blob.marker = readWord(bytes, bytes.size() - 8);
    if (blob.marker == kChunkFormMarker)
    {
        blob.form = StateBlob::Form::Chunk;
        // Drops the 8-byte trailer. Its second word is not compared with the marker.
        blob.coreChunk.assign(bytes.begin(), bytes.end() - 8);
        return blob;
    }
    if (blob.marker != kParameterFormMarker && blob.marker != kOlderParameterFormMarker)
        throw ToolError("unrecognised state blob marker " + std::to_string(blob.marker));

    blob.form = StateBlob::Form::ParameterDump;
    blob.parameterCount = static_cast<int32_t>(readWord(bytes, 0));
    blob.programCount = static_cast<int32_t>(readWord(bytes, 4));
    blob.currentProgram = static_cast<int32_t>(readWord(bytes, bytes.size() - 4));
    if (blob.parameterCount < 0 || blob.programCount < 0)
        throw ToolError("the parameter dump has negative counts");
    // With 2 programs of 3 parameters, a record takes 64 + 12 = 76 bytes and the blob 16 + 152 =
    // 168. The 16 are the two counts in front and the marker and current program at the end.
    const uint64_t record = kProgramNameBytes + 4ull * static_cast<uint64_t>(blob.parameterCount);
    const uint64_t expected = 16 + static_cast<uint64_t>(blob.programCount) * record;
    // Only an exact match passes, so surplus bytes are refused as well as missing ones.
    if (expected != bytes.size())
        throw ToolError("the parameter dump of " + std::to_string(blob.programCount) + " programs of " +
                        std::to_string(blob.parameterCount) + " parameters needs " +
                        std::to_string(expected) + " bytes, the blob holds " + std::to_string(bytes.size()));
    for (int32_t g = 0; g < blob.programCount; ++g)
    {
        const std::size_t at = 8 + static_cast<std::size_t>(g) * static_cast<std::size_t>(record);
        StateBlob::Program program;
        const auto* name = reinterpret_cast<const char*>(bytes.data() + at);
        // A name that fills all 64 bytes has no zero, so the length is bounded by the field.
        program.name.assign(name, strnlen(name, kProgramNameBytes));
        for (int32_t p = 0; p < blob.parameterCount; ++p)
        {
            const uint32_t word = readWord(bytes, at + kProgramNameBytes + 4 * static_cast<std::size_t>(p));
            float value = 0.0f;
            std::memcpy(&value, &word, sizeof(value));
            program.values.push_back(value);
        }
        blob.programs.push_back(std::move(program));
    }
    return blob;
}

// Takes the program count from the programs themselves and ignores the blob's form, marker and
// programCount. A dump read with the older marker is therefore written with the newer one.
std::vector<uint8_t> encodeParameterDump(const StateBlob& blob)
{
    std::vector<uint8_t> bytes;
    const auto parameters = static_cast<std::size_t>(std::max(blob.parameterCount, 0));
    writeWord(bytes, static_cast<uint32_t>(parameters));
    writeWord(bytes, static_cast<uint32_t>(blob.programs.size()));
    for (const auto& program : blob.programs)
    {
        char name[kProgramNameBytes] = {};
        // Copies at most 63 bytes into the zeroed field, so a zero always ends the name; a longer
        // name is cut.
        std::memcpy(name, program.name.data(), std::min(program.name.size(), kProgramNameBytes - 1));
        bytes.insert(bytes.end(), name, name + kProgramNameBytes);
        for (std::size_t p = 0; p < parameters; ++p)
        {
            // Missing values become 0 and values beyond parameterCount are left out, because the
            // format has one record size for all programs.
            const float value = p < program.values.size() ? program.values[p] : 0.0f;
            uint32_t word = 0;
            std::memcpy(&word, &value, sizeof(word));
            writeWord(bytes, word);
        }
    }
    writeWord(bytes, kParameterFormMarker);
    writeWord(bytes, static_cast<uint32_t>(blob.currentProgram));
    return bytes;
}

// Gives 16 bytes: two zero counts, the marker and the program, which is the smallest dump
// decodeStateBlob accepts.
std::vector<uint8_t> programSelection(int32_t program)
{
    StateBlob blob;
    blob.currentProgram = program;
    return encodeParameterDump(blob);
}

} // namespace aaxtool
