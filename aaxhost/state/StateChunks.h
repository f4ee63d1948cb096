// The instance's two chunks: 'elck', the controls state (one record per parameter), and
// 'All ', the processor's state blob.
#pragma once

#include "aax_support/acf/AAX_SPlugInChunk.h"
#include "aaxhost/state/StateBlob.h"
#include "host/Instance.h"

#include <string>
#include <vector>

namespace aaxtool
{

constexpr uint32_t kControlsChunkID = AAX_FourCC("elck");
constexpr uint32_t kStateChunkID = AAX_FourCC("All ");

std::vector<uint8_t> saveStateBlob(aaxhost::Instance& instance);
void restoreStateBlob(aaxhost::Instance& instance, const std::vector<uint8_t>& blob);

struct ProgramList
{
    std::string source; // where the names came from, or why there are none
    int count = 0;      // the core's program count; -1 when unknown
    std::vector<std::string> names;
    int current = -1;
};

// The core's programs in the instance's current state: read from a parameter dump, or from a
// private instance of the core (`corePath`) loaded with the state's bank chunk.
ProgramList programsOf(const StateBlob& blob, const std::string& corePath);

} // namespace aaxtool
