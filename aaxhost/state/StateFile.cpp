/*
 * Writes an instance's chunks to a file and reads them back with their structure checked. The file
 * is a header, then for each chunk a length word and a record made of the chunk's header and data.
 * The writer makes the length word and the record's own fSize agree, and the reader relies on that
 * to detect damage. Reading goes strictly forward, checks sizes before using the bytes, and runs
 * the two state decoders over the chunks they know before any result is returned.
 */
#include "aaxhost/state/StateFile.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/InputFile.h"
#include "aaxhost/state/ControlsState.h"
#include "aaxhost/state/StateBlob.h"
#include "aaxhost/state/StateChunks.h"

#include <cstring>
#include <fstream>

namespace aaxtool
{
namespace
{

// Eight characters without a closing zero, so it is compared with memcmp and its sizeof.
constexpr char kMagic[8] = {'A', 'A', 'X', 'S', 'T', 'A', 'T', 'E'};
// Version 2 adds the core's unique ID and version between the format version and the chunk count;
// version 1 has neither.
constexpr uint32_t kFormatVersion = 2;
constexpr uint32_t kFirstFormatVersion = 1;
// No instance hands out more; a larger count means a damaged file.
constexpr uint32_t kMaxChunks = 64;
// The largest state the plug-in hands out, with room to spare: its 'All ' blob fits a signed
// 32-bit size (the processor refuses a larger one), and the 'elck' values of its at most 16384
// core parameters take a few hundred KiB.
constexpr std::uint64_t kMaxStateFileBytes = (std::uint64_t{1} << 31) + (std::uint64_t{1} << 20);

// Least significant byte first, unlike the words inside the state blob. getWord must keep the same
// order.
void putWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t getWord(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// The content of a chunk the tool knows; fails (ToolError) when it is damaged.
void checkContent(const aaxhost::Chunk& chunk)
{
    // The decoded result is dropped; only a thrown ToolError matters. Chunks with other IDs pass
    // unchecked.
    if (chunk.id() == kControlsChunkID)
        decodeControlsState(chunk.data());
    else if (chunk.id() == kStateChunkID)
        decodeStateBlob(chunk.data());
}

} // namespace

std::string coreIdentityText(const CoreIdentity& core)
{
    return "unique ID " + aaxhost::fourCCText(static_cast<uint32_t>(core.uniqueID)) + ", version " +
           std::to_string(core.version);
}

void writeStateFile(const std::string& path, const std::vector<aaxhost::Chunk>& chunks,
                    const CoreIdentity& core)
{
    std::vector<uint8_t> bytes(kMagic, kMagic + sizeof(kMagic));
    putWord(bytes, kFormatVersion);
    putWord(bytes, static_cast<uint32_t>(core.uniqueID));
    putWord(bytes, static_cast<uint32_t>(core.version));
    putWord(bytes, static_cast<uint32_t>(chunks.size()));
    for (const auto& chunk : chunks)
    {
        // The header and the data fSize announces, with fSize stating exactly that.
        auto record = chunk.bytes();
        // The data is fetched separately, so after the resize the record holds the header and
        // exactly these bytes, whatever followed the header before.
        const auto data = chunk.data();
        record.resize(AAX_kChunkHeaderSize);
        const auto size = static_cast<int32_t>(data.size());
        // fSize is the header's first field. For 100 data bytes it becomes 100, and the length
        // word below AAX_kChunkHeaderSize + 100, the relation readStateFile insists on.
        std::memcpy(record.data(), &size, sizeof(size));
        record.insert(record.end(), data.begin(), data.end());
        putWord(bytes, static_cast<uint32_t>(record.size()));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out errors of buffered writes. A file that could not be opened also ends up
    // here, as the stream is already in a failed state.
    if (!file.flush())
        throw ToolError("cannot write the state file " + path);
}

StateFile readStateFile(const std::string& path)
{
    InputFile file(path, "state file", kMaxStateFileBytes);
    // 16 bytes are the whole version 1 header: magic at 0, format version at 8, chunk count at 12.
    // The version has to be known before more is read, as in version 1 the first chunk follows
    // directly.
    auto header = file.read(16);
    const std::string damaged = "the state file " + path + " is damaged: ";
    // The size is tested first, so that memcmp and the getWord calls stay within the bytes read.
    if (header.size() < 16 || std::memcmp(header.data(), kMagic, sizeof(kMagic)) != 0)
        throw ToolError("the file " + path + " is not a saved state (no AAXSTATE header)");
    StateFile state;
    state.formatVersion = getWord(header, 8);
    if (state.formatVersion != kFormatVersion && state.formatVersion != kFirstFormatVersion)
        throw ToolError("the state file " + path + " has format version " +
                        std::to_string(state.formatVersion) + "; this tool reads versions 1 and 2");
    std::size_t countAt = 12;
    if (state.formatVersion == kFormatVersion)
    {
        const auto more = file.read(8);
        // Appended to the first 16 bytes, so offsets still count from the start of the file:
        // unique ID at 12, core version at 16, chunk count at 20.
        header.insert(header.end(), more.begin(), more.end());
        if (header.size() < 24)
            throw ToolError(damaged + "its header is cut short");
        state.core = CoreIdentity{static_cast<int32_t>(getWord(header, 12)),
                                  static_cast<int32_t>(getWord(header, 16))};
        countAt = 20;
    }
    const uint32_t count = getWord(header, countAt);
    if (count > kMaxChunks)
        throw ToolError(damaged + "it announces " + std::to_string(count) + " chunks");
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto lengthField = file.read(4);
        if (lengthField.size() < 4)
            throw ToolError(damaged + "chunk " + std::to_string(i) + " is missing");
        const uint32_t length = getWord(lengthField, 0);
        // Read piece by piece: a damaged length costs no more memory than the bytes that are there.
        const auto record = length < AAX_kChunkHeaderSize ? std::vector<uint8_t>() : file.read(length);
        // Catches both a length too small for a chunk header, for which nothing was read, and a
        // file that ends inside the record.
        if (length < AAX_kChunkHeaderSize || record.size() < length)
            throw ToolError(damaged + "chunk " + std::to_string(i) + " has a record length of " +
                            std::to_string(length) + " bytes");
        auto chunk = aaxhost::Chunk::fromBytes(record.data(), length);
        // The sign is tested first because the cast would turn -1 into 4294967295. After this
        // check, the chunk's data is exactly what follows its header in the record.
        if (chunk.record()->fSize < 0 ||
            static_cast<uint32_t>(chunk.record()->fSize) != length - AAX_kChunkHeaderSize)
            throw ToolError(damaged + "chunk " + aaxhost::fourCCText(chunk.id()) + " announces " +
                            std::to_string(chunk.record()->fSize) + " data bytes in a record of " +
                            std::to_string(length - AAX_kChunkHeaderSize));
        try
        {
            checkContent(chunk);
        }
        catch (const ToolError& error)
        {
            // The decoders know neither file nor chunk, so their message is wrapped with both.
            throw ToolError(damaged + "chunk " + aaxhost::fourCCText(chunk.id()) + ": " + error.what());
        }
        state.chunks.push_back(std::move(chunk));
    }
    // The last chunk must end the file; leftover bytes mean that the count or a length is wrong.
    const auto rest = file.readRest();
    if (!rest.empty())
        throw ToolError(damaged + std::to_string(rest.size()) + " bytes follow the last chunk");
    return state;
}

} // namespace aaxtool
