// The tool's saved state: the chunks an instance handed the host, stored as the host keeps them.
//
//   offset 0   8 bytes  "AAXSTATE"
//          8   uint32   format version, 1 (little-endian, like every count here)
//         12   uint32   number of chunks
//         16   per chunk: uint32 record length L, then the L bytes of the chunk record: the
//                56-byte header (fSize, fVersion, manufacturer, product and plug-in IDs, chunk
//                ID, 32-byte name; little-endian) and fSize = L - 56 data bytes
//
// docs/aaxhost.md describes the two chunks inside.
#pragma once

#include "host/Chunk.h"

#include <string>
#include <vector>

namespace aaxtool
{

// Writes `path` directly (callers write through an OutputFile); fails (ToolError) when it cannot.
void writeStateFile(const std::string& path, const std::vector<aaxhost::Chunk>& chunks);
// Fails (ToolError) on a missing, unreadable or damaged file.
std::vector<aaxhost::Chunk> readStateFile(const std::string& path);

} // namespace aaxtool
