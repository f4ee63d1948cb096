// The processor's state blob, the content of the 'All ' chunk: the core's bank chunk followed by
// an 8-byte trailer (marker 0x3000 twice), or a big-endian parameter dump of every program
// followed by marker 0x2001 (0x2000 in older blobs) and the current program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aaxtool
{

constexpr uint32_t kChunkFormMarker = 0x3000;
constexpr uint32_t kParameterFormMarker = 0x2001;
constexpr uint32_t kOlderParameterFormMarker = 0x2000;
constexpr std::size_t kProgramNameBytes = 64;

struct StateBlob
{
    enum class Form
    {
        Empty,         // shorter than 12 bytes: written without a core, ignored when loaded
        Chunk,         // the core's own bank chunk
        ParameterDump, // every program's name and values
    };
    struct Program
    {
        std::string name;
        std::vector<float> values;
    };

    Form form = Form::Empty;
    uint32_t marker = 0;
    std::size_t size = 0;
    std::vector<uint8_t> coreChunk; // chunk form
    int32_t parameterCount = 0;     // parameter dump
    int32_t programCount = 0;
    std::vector<Program> programs;
    int32_t currentProgram = 0;
};

const char* formName(StateBlob::Form form);

// Fails (ToolError) on an unrecognised marker or a dump whose counts ask for more bytes than it
// holds.
StateBlob decodeStateBlob(const std::vector<uint8_t>& bytes);

// A parameter-dump blob of these programs and this current program (marker 0x2001). Loaded, it
// sets every stored program's name and values and then selects the current program.
std::vector<uint8_t> encodeParameterDump(const StateBlob& blob);

// A blob with no programs: loading it only selects `program` on the core.
std::vector<uint8_t> programSelection(int32_t program);

} // namespace aaxtool
