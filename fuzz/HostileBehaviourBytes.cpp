/*
 * Decodes the bytes at the front of an input into a HostileBehaviour, and encodes a
 * BehaviourChoices into the same layout for the seeds. The order of the fields is written out
 * separately in the reader and the writer, so a field moved in one must move in the other, or the
 * later fields shift. Table-backed fields travel as raw indices, which the writer passes on
 * unchecked and the reader folds into range.
 */
#include "HostileBehaviourBytes.h"

#include <climits>

namespace adversary
{

namespace
{

// Accepted counts stay small enough that an input runs in milliseconds; the refused ones reach
// past the plug-in's limits to INT_MAX.
constexpr VstInt32 kParameterCounts[] = {4, 0, -1, 1, 2, 9, 64, 16385, INT_MAX, INT_MIN};
// Seeds name entries by position, such as kHugePrograms for entry 6 here, so inserting or
// reordering values changes what they select.
constexpr VstInt32 kProgramCounts[] = {3, 0, -1, 1, 128, (1 << 20) + 1, INT_MAX};
constexpr VstInt32 kChannelCounts[] = {2, 0, -1, 1, 6, 1025, INT_MAX};
constexpr VstInt32 kLaterCounts[] = {HostileBehaviour::kUnchanged, 0, -3, 1, 8, 64, 100000, INT_MAX};
// The core's buffer holds 16 bytes: an announced size between that and what a host chunk can
// carry would be the core lying about its own memory, which no host can check.
constexpr VstIntPtr kChunkSizes[] = {
    -1, 0, 16, VstIntPtr{INT32_MAX} - 7, VstIntPtr{1} << 32, (VstIntPtr{5} << 30) + 3};

// The modulo makes any byte a valid choice: with the ten parameter counts, 13 picks entry 3, which
// is 1.
template <typename T, std::size_t N> T pick(const T (&table)[N], uint8_t choice)
{
    return table[choice % N];
}

} // namespace

HostileBehaviour readBehaviour(fuzzsupport::ByteReader& in)
{
    HostileBehaviour how;
    const uint8_t shape = in.u8();
    how.nullDispatcher = (shape & nullDispatcher) != 0;
    how.nullSetParameter = (shape & nullSetParameter) != 0;
    how.nullGetParameter = (shape & nullGetParameter) != 0;
    how.nullProcessReplacing = (shape & nullProcessReplacing) != 0;
    // The bit can only add the flag; when clear, the default flags stay as they are.
    if ((shape & programChunks) != 0)
        how.flags |= effFlagsProgramChunks;
    how.noRect = (shape & noRect) != 0;
    how.numParams = pick(kParameterCounts, in.u8());
    how.numPrograms = pick(kProgramCounts, in.u8());
    how.numInputs = pick(kChannelCounts, in.u8());
    how.numOutputs = pick(kChannelCounts, in.u8());
    how.numParamsAfterResume = pick(kLaterCounts, in.u8());
    how.numProgramsAfterResume = pick(kLaterCounts, in.u8());
    how.reportFromOpcodes = in.u32() | static_cast<uint64_t>(in.u32()) << 32;
    const uint8_t reports = in.u8();
    how.reportFromEntry = (reports & fromEntry) != 0;
    how.reportFromSetParameter = (reports & fromSetParameter) != 0;
    how.reportFromGetParameter = (reports & fromGetParameter) != 0;
    how.reportFromProcess = (reports & fromProcess) != 0;
    how.gestures = (reports & gestures) != 0;
    how.updateDisplay = (reports & updateDisplay) != 0;
    how.workerThread = (reports & workerThread) != 0;
    how.link = in.u8() % 5;
    how.value = static_cast<HostileBehaviour::Value>(in.u8() % 5);
    how.chunkSize = pick(kChunkSizes, in.u8());
    // The sides are raw 16-bit patterns, so 0xFFFF becomes -1, and nothing forces bottom to lie
    // below top.
    how.rect.top = static_cast<VstInt16>(in.u16());
    how.rect.left = static_cast<VstInt16>(in.u16());
    how.rect.bottom = static_cast<VstInt16>(in.u16());
    how.rect.right = static_cast<VstInt16>(in.u16());
    return how;
}

void writeBehaviour(fuzzsupport::ByteWriter& out, const BehaviourChoices& c)
{
    out.u8(c.shape).u8(c.parameters).u8(c.programs).u8(c.inputs).u8(c.outputs);
    out.u8(c.parametersLater).u8(c.programsLater);
    out.u32(static_cast<uint32_t>(c.opcodes)).u32(static_cast<uint32_t>(c.opcodes >> 32));
    out.u8(c.reports).u8(c.link).u8(c.value).u8(c.chunk);
    for (const int16_t side : c.rect)
        out.u16(static_cast<uint16_t>(side));
}

} // namespace adversary
