// The tool's saved state: the chunks an instance handed the host, stored as the host keeps them,
// and the identity of the core they were saved over.
//
//   offset 0   8 bytes  "AAXSTATE"
//          8   uint32   format version, 2 (little-endian, like every number here)
//         12   int32    the core's unique ID (its record's uniqueID)
//         16   int32    the core's version (its record's version)
//         20   uint32   number of chunks
//         24   per chunk: uint32 record length L, then the L bytes of the chunk record: the
//                56-byte header (fSize, fVersion, manufacturer, product and plug-in IDs, chunk
//                ID, 32-byte name; little-endian) and fSize = L - 56 data bytes
//
// Version 1 files, written before the core's identity was recorded, have the chunk count at
// offset 12 and the chunks from 16; they are still read. docs/aaxhost.md describes the two
// chunks inside.
#pragma once

#include "host/Chunk.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aaxtool
{

struct CoreIdentity
{
    int32_t uniqueID = 0;
    int32_t version = 0;

    bool operator==(const CoreIdentity& other) const
    {
        return uniqueID == other.uniqueID && version == other.version;
    }
    bool operator!=(const CoreIdentity& other) const { return !(*this == other); }
};

// "unique ID 'amsy', version 3".
std::string coreIdentityText(const CoreIdentity& core);

struct StateFile
{
    uint32_t formatVersion = 2;
    std::optional<CoreIdentity> core; // none in a version 1 file
    std::vector<aaxhost::Chunk> chunks;
};

// Writes `path` directly (callers write through an OutputFile); fails (ToolError) when it cannot.
void writeStateFile(const std::string& path, const std::vector<aaxhost::Chunk>& chunks,
                    const CoreIdentity& core);
// Fails (ToolError) on a missing, unreadable or damaged file: the container and the content of
// the chunks the tool knows ('elck' records, the 'All ' state blob) are checked, so that every
// command that reads a state file accepts and refuses the same files.
StateFile readStateFile(const std::string& path);

} // namespace aaxtool
