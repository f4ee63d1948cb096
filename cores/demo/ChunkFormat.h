// The core's bank chunk: a little-endian header (magic "OMBR", version, total size, a checksum
// of everything after the header's first 16 bytes), the counts and the current program, then
// per program its 24-byte NUL-terminated name and its eight normalized values as floats.
// Reading validates everything before it changes anything.
#pragma once

#include "ProgramBank.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace demo::chunk
{

constexpr std::uint8_t kMagic[4] = {'O', 'M', 'B', 'R'};
constexpr std::uint32_t kVersion = 1;

constexpr std::size_t kMagicOffset = 0;
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kSizeOffset = 8;
constexpr std::size_t kChecksumOffset = 12;
constexpr std::size_t kProgramCountOffset = 16;
constexpr std::size_t kParameterCountOffset = 20;
constexpr std::size_t kCurrentProgramOffset = 24;
constexpr std::size_t kHeaderSize = 28;
constexpr std::size_t kChecksummedFrom = kProgramCountOffset;

constexpr std::size_t kProgramRecordSize = kProgramNameSize + 4 * kParameterCount;
constexpr std::size_t kChunkSize = kHeaderSize + kProgramCount * kProgramRecordSize;

constexpr std::size_t programOffset(int program)
{
    return kHeaderSize + static_cast<std::size_t>(program) * kProgramRecordSize;
}

constexpr std::size_t valueOffset(int program, int parameter)
{
    return programOffset(program) + kProgramNameSize + 4 * static_cast<std::size_t>(parameter);
}

// 32-bit FNV-1a.
inline std::uint32_t checksum(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

std::vector<std::uint8_t> write(const ProgramBank& bank);

// Fills `bank` only when the whole chunk is valid.
bool read(const std::uint8_t* bytes, std::size_t size, ProgramBank& bank);

} // namespace demo::chunk
