/*
 * Moves the processor's state blob between an instance and plain bytes, and lists the programs a
 * decoded blob describes. Saving and restoring turn a failed status into a ToolError. Listing
 * instead puts a core's failure into the result, so a caller still gets a ProgramList to show.
 */
#include "aaxhost/state/StateChunks.h"

#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/core/CoreReader.h"

#include <cstring>

namespace aaxtool
{

std::vector<uint8_t> saveStateBlob(aaxhost::Instance& instance)
{
    aaxhost::Chunk chunk;
    const auto status = instance.saveChunk(kStateChunkID, chunk);
    if (!status)
        throw ToolError("cannot save the plug-in's state: " + status.message());
    return chunk.data();
}

void restoreStateBlob(aaxhost::Instance& instance, const std::vector<uint8_t>& blob)
{
    aaxhost::Chunk chunk(kStateChunkID, static_cast<uint32_t>(blob.size()));
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!blob.empty())
        std::memcpy(chunk.record()->fData, blob.data(), blob.size());
    const auto status = instance.restoreChunk(chunk);
    if (!status)
        throw ToolError("cannot restore the plug-in's state: " + status.message());
}

ProgramList programsOf(const StateBlob& blob, const std::string& corePath)
{
    ProgramList list;
    switch (blob.form)
    {
    case StateBlob::Form::Empty:
        list.source = "none (the state holds no core state)";
        return list;
    case StateBlob::Form::ParameterDump:
        list.source = "the state's parameter dump";
        list.count = blob.programCount;
        for (const auto& program : blob.programs)
            list.names.push_back(utf8Text(program.name));
        list.current = blob.currentProgram;
        return list;
    // Only this form needs the core, since the names lie inside the core's own chunk.
    case StateBlob::Form::Chunk:
        break;
    }
    try
    {
        CoreReader reader(corePath);
        // The bank goes in before the queries below, so that they describe the saved state.
        reader.loadBank(blob.coreChunk);
        list.source = "the core, loaded with the state's bank chunk";
        list.count = reader.programCount();
        list.names = reader.programNames();
        list.current = reader.currentProgram();
    }
    catch (const ToolError& error)
    {
        // A ToolError from the core ends here: its message becomes the source, and the count of -1
        // sets this apart from a state with 0 programs.
        list.source = std::string("unknown (") + error.what() + ")";
        list.count = -1;
    }
    return list;
}

} // namespace aaxtool
