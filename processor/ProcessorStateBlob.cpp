// The state blob: the core's bank chunk with a 0x3000 trailer, or a big-endian parameter dump
// of every program with a 0x2001 trailer.
#include "CorvelAudioProcessor.h"

#include "core_host/VstOpcodes.h"

#include <cstring>
#include <limits>

namespace
{

constexpr juce::int32 chunkFormMarker = 0x3000;
constexpr juce::int32 parameterFormMarker = 0x2001;
constexpr juce::int32 olderParameterFormMarker = 0x2000;
constexpr int kProgramNameSize = 64;
constexpr int kTrailerSize = 8;
constexpr int kMinimumBlobSize = 12;
// The host carries a chunk's size in a signed 32-bit field: a blob must fit it, trailer included.
constexpr juce::int64 kMaxBlobSize = std::numeric_limits<juce::int32>::max();

juce::int32 readBigEndianInt(const juce::uint8* bytes)
{
    return static_cast<juce::int32>(juce::ByteOrder::bigEndianInt(bytes));
}

float readBigEndianFloat(const juce::uint8* bytes)
{
    const juce::uint32 bits = juce::ByteOrder::bigEndianInt(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void writeBigEndianFloat(juce::MemoryOutputStream& out, float value)
{
    juce::uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    out.writeIntBigEndian(static_cast<int>(bits));
}

} // namespace

namespace
{

// The state of a processor without core, and of a core whose state no host chunk can carry: it
// is below the smallest blob a restore accepts, so restoring it leaves the core as it is.
void writeEmptyState(juce::MemoryOutputStream& out)
{
    out.writeIntBigEndian(0);
    out.writeIntBigEndian(0);
}

} // namespace

void CorvelAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream out(destData, true);
    if (!hasCore())
    {
        writeEmptyState(out);
        return;
    }

    const bool chunkForm = (core.counts.flags & effFlagsProgramChunks) != 0;
    if (chunkForm)
    {
        void* chunk = nullptr;
        const VstIntPtr announced = dispatch(effGetChunk, 0, 0, &chunk);
        const auto program = static_cast<int>(dispatch(effGetProgram));
        juce::ignoreUnused(program);
        chunk = nullptr;
        const VstIntPtr delivered = dispatch(effGetChunk, 0, 0, &chunk);
        // The blob holds the bytes the second request delivered, whatever the first one announced.
        juce::ignoreUnused(announced);
        if (delivered > kMaxBlobSize - kTrailerSize)
        {
            // Refused before a byte is read: the core's bytes may not even be there.
            writeEmptyState(out);
            return;
        }
        if (chunk != nullptr && delivered > 0)
            out.write(chunk, static_cast<std::size_t>(delivered));
        out.writeIntBigEndian(chunkFormMarker);
        out.writeIntBigEndian(chunkFormMarker);
        return;
    }

    const auto program = static_cast<int>(dispatch(effGetProgram));
    writeParameterDump(out, program);
}

void CorvelAudioProcessor::writeParameterDump(juce::MemoryOutputStream& out, int currentProgramNumber)
{
    const int numParams = core.counts.parameters;
    const int numPrograms = core.counts.programs;
    const juce::int64 dumpSize = 16 + static_cast<juce::int64>(numPrograms) *
                                          (kProgramNameSize + 4 * static_cast<juce::int64>(numParams));
    if (dumpSize > kMaxBlobSize)
    {
        writeEmptyState(out);
        return;
    }
    out.preallocate(out.getDataSize() + static_cast<std::size_t>(dumpSize));
    out.writeIntBigEndian(numParams);
    out.writeIntBigEndian(numPrograms);
    for (int program = 0; program < numPrograms; ++program)
    {
        dispatch(effSetProgram, 0, program);
        // A core may write more than the field holds: it writes into a large scratch buffer and
        // the field keeps the first 63 characters, NUL-terminated and NUL-padded.
        char scratch[1024] = {};
        dispatch(effGetProgramName, 0, 0, scratch);
        char name[kProgramNameSize] = {};
        std::memcpy(name, scratch, strnlen(scratch, kProgramNameSize - 1));
        out.write(name, kProgramNameSize);
        for (int parameter = 0; parameter < numParams; ++parameter)
            writeBigEndianFloat(out, getCoreParameter(parameter));
    }
    dispatch(effSetProgram, 0, currentProgramNumber);
    out.writeIntBigEndian(parameterFormMarker);
    out.writeIntBigEndian(currentProgramNumber);
}

void CorvelAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < kMinimumBlobSize || !hasCore())
        return;

    stateLoading.store(true, std::memory_order_relaxed);
    const auto* bytes = static_cast<const juce::uint8*>(data);
    const juce::int32 marker = readBigEndianInt(bytes + sizeInBytes - kTrailerSize);
    if (marker != chunkFormMarker && marker != parameterFormMarker && marker != olderParameterFormMarker)
    {
        stateLoading.store(false, std::memory_order_relaxed);
        return;
    }

    if (marker == chunkFormMarker && (core.counts.flags & effFlagsProgramChunks) != 0)
    {
        // The bank chunk is the core's whole state, its current program included. Selecting a
        // program after it would make many cores reload that program over the state just restored
        // (the saved sound lost, or the program the processor knew before instead of the saved
        // one), so the processor takes the core's own program instead.
        dispatch(effSetChunk, 0, sizeInBytes - kTrailerSize, const_cast<juce::uint8*>(bytes));
        stateLoading.store(false, std::memory_order_relaxed);
        currentProgram.store(static_cast<int>(dispatch(effGetProgram)), std::memory_order_relaxed);
        return;
    }

    // A damaged or foreign blob may name any program: only one the core has is selected.
    const juce::int32 storedProgram = readBigEndianInt(bytes + sizeInBytes - 4);
    // Otherwise the core goes back to the program it had before the dump was loaded. Program 0 is
    // the one a core without programs stands on.
    const bool programExists =
        storedProgram >= 0 && (storedProgram < core.counts.programs || storedProgram == 0);
    const int program = programExists ? storedProgram : static_cast<int>(dispatch(effGetProgram));
    loadParameterDump(bytes, sizeInBytes);
    stateLoading.store(false, std::memory_order_relaxed);
    setCurrentProgram(program);
}

void CorvelAudioProcessor::loadParameterDump(const juce::uint8* bytes, int sizeInBytes)
{
    const juce::int32 storedParams = readBigEndianInt(bytes);
    const juce::int32 storedPrograms = readBigEndianInt(bytes + 4);
    if (storedParams < 0 || storedPrograms < 0)
        return;

    const int params = std::min(storedParams, core.counts.parameters);
    const int programs = std::min(storedPrograms, core.counts.programs);
    const juce::int64 recordSize = kProgramNameSize + 4 * static_cast<juce::int64>(storedParams);
    // Records end where the trailer starts. A blob whose counts ask for more bytes than it holds
    // (a damaged dump, or a chunk read as a dump) loads the complete program records it really
    // holds and stops at the first one that does not fit: nothing is read past its end.
    const juce::int64 recordsEnd = sizeInBytes - kTrailerSize;

    for (int program = 0; program < programs; ++program)
    {
        const juce::int64 recordStart = 8 + program * recordSize;
        if (recordStart + recordSize > recordsEnd)
            break;
        const juce::uint8* record = bytes + recordStart;
        dispatch(effSetProgram, 0, program);
        // All 64 stored bytes, and a NUL after them for a name that fills its field.
        char name[kProgramNameSize + 1] = {};
        std::memcpy(name, record, kProgramNameSize);
        dispatch(effSetProgramName, 0, 0, name);
        for (int parameter = 0; parameter < params; ++parameter)
            setCoreParameter(parameter, readBigEndianFloat(record + kProgramNameSize + 4 * parameter));
    }
}
