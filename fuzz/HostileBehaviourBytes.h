// How a core-adversary input chooses the core's misbehaviour: a fixed run of bytes in front of the
// host-call sequence, read into a HostileBehaviour. Counts and chunk sizes are picked from tables
// that hold the ordinary, the degenerate and the absurd; everything else is bits.
#pragma once

#include "FuzzSupport.h"
#include "cores/test/HostileScript.h"

#include <cstdint>

namespace adversary
{

// Bits of `shape`.
enum ShapeBit : uint8_t
{
    nullDispatcher = 1,
    nullSetParameter = 2,
    nullGetParameter = 4,
    nullProcessReplacing = 8,
    programChunks = 16,
    noRect = 32,
};

// Bits of `reports`.
enum ReportBit : uint8_t
{
    fromEntry = 1,
    fromSetParameter = 2,
    fromGetParameter = 4,
    fromProcess = 8,
    gestures = 16,
    updateDisplay = 32,
    workerThread = 64,
};

// The bytes as the seed writer lays them out; each count field is an index into its table.
struct BehaviourChoices
{
    uint8_t shape = 0;
    uint8_t parameters = 0;
    uint8_t programs = 0;
    uint8_t inputs = 0;
    uint8_t outputs = 0;
    uint8_t parametersLater = 0;
    uint8_t programsLater = 0;
    uint64_t opcodes = 0; // bit n: reports from inside dispatcher opcode n
    uint8_t reports = 0;
    uint8_t link = 0;
    uint8_t value = 0; // HostileBehaviour::Value
    uint8_t chunk = 0;
    int16_t rect[4] = {0, 0, 300, 500}; // top, left, bottom, right
};

// Table positions the seed writer names.
constexpr uint8_t kManyParameters = 7; // beyond the plug-in's limit
constexpr uint8_t kHugeParameters = 8; // INT_MAX
constexpr uint8_t kNegativeParameters = 2;
constexpr uint8_t kHugePrograms = 6; // INT_MAX
constexpr uint8_t kHugeChannels = 6; // INT_MAX
constexpr uint8_t kGrownCount = 5;   // 64
constexpr uint8_t kHugeChunk = 4;    // 4 GiB

HostileBehaviour readBehaviour(fuzzsupport::ByteReader& in);
void writeBehaviour(fuzzsupport::ByteWriter& out, const BehaviourChoices& choices);

} // namespace adversary
