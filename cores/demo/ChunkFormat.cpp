/*
 * Turns a program bank into the core's chunk and back. Both directions work from the offsets in
 * ChunkFormat.h and move each number, floats included, through 32-bit little-endian words. write
 * fills the buffer and seals it with the checksum; read goes from the cheap whole-chunk tests to
 * the single values and replaces the caller's bank only at the very end.
 */
#include "ChunkFormat.h"

#include <cmath>
#include <cstring>

namespace demo::chunk
{
namespace
{

// Shifting out byte by byte gives the same order on every processor and needs no alignment: 1 is
// stored as 01 00 00 00.
void putWord(std::uint8_t* at, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::uint32_t getWord(const std::uint8_t* at)
{
    std::uint32_t word = 0;
    // The cast comes before the shift because a byte would otherwise be promoted to int, where
    // 0x80 << 24 does not fit.
    for (int i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return word;
}

// Copies the bit pattern instead of converting the number: 1.0f gives 0x3F800000, not 1.
std::uint32_t floatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float bitsFloat(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace

std::vector<std::uint8_t> write(const ProgramBank& bank)
{
    // The zero fill matters for the names: at most kProgramNameSize - 1 characters are copied over
    // it, so the last byte of each name stays NUL.
    std::vector<std::uint8_t> bytes(kChunkSize, 0);
    std::memcpy(&bytes[kMagicOffset], kMagic, sizeof(kMagic));
    putWord(&bytes[kVersionOffset], kVersion);
    putWord(&bytes[kSizeOffset], static_cast<std::uint32_t>(kChunkSize));
    putWord(&bytes[kProgramCountOffset], kProgramCount);
    putWord(&bytes[kParameterCountOffset], kParameterCount);
    putWord(&bytes[kCurrentProgramOffset], static_cast<std::uint32_t>(bank.current));
    for (int p = 0; p < kProgramCount; ++p)
    {
        const Program& program = bank.programs[static_cast<std::size_t>(p)];
        // Only the name and its NUL padding: bytes after a NUL are never carried over.
        std::strncpy(reinterpret_cast<char*>(&bytes[programOffset(p)]), program.name.data(),
                     kProgramNameSize - 1);
        for (int i = 0; i < kParameterCount; ++i)
            putWord(&bytes[valueOffset(p, i)], floatBits(program.values[static_cast<std::size_t>(i)]));
    }
    // Has to come last, since it covers everything from byte 16 on. The checksum's own field at 12
    // lies outside that range.
    putWord(&bytes[kChecksumOffset], checksum(&bytes[kChecksummedFrom], kChunkSize - kChecksummedFrom));
    return bytes;
}

bool read(const std::uint8_t* bytes, std::size_t size, ProgramBank& bank)
{
    // Demanding the exact size first keeps all later offsets inside the buffer.
    if (bytes == nullptr || size != kChunkSize)
        return false;
    if (std::memcmp(&bytes[kMagicOffset], kMagic, sizeof(kMagic)) != 0 ||
        getWord(&bytes[kVersionOffset]) != kVersion || getWord(&bytes[kSizeOffset]) != kChunkSize ||
        getWord(&bytes[kChecksumOffset]) != checksum(&bytes[kChecksummedFrom], size - kChecksummedFrom))
        return false;
    if (getWord(&bytes[kProgramCountOffset]) != kProgramCount ||
        getWord(&bytes[kParameterCountOffset]) != kParameterCount)
        return false;
    // Read as unsigned, so a stored -1 becomes 4294967295 and fails the single upper test.
    const std::uint32_t current = getWord(&bytes[kCurrentProgramOffset]);
    if (current >= kProgramCount)
        return false;

    // Collects the result apart from the caller's bank, so a bad value in the last program still
    // leaves that bank unchanged.
    ProgramBank loaded;
    loaded.current = static_cast<int>(current);
    for (int p = 0; p < kProgramCount; ++p)
    {
        const char* name = reinterpret_cast<const char*>(&bytes[programOffset(p)]);
        // rename receives a plain C string, so the terminator must be found within the field
        // first.
        if (std::memchr(name, '\0', kProgramNameSize) == nullptr)
            return false;
        Program& program = loaded.programs[static_cast<std::size_t>(p)];
        program.rename(name);
        for (int i = 0; i < kParameterCount; ++i)
        {
            const float value = bitsFloat(getWord(&bytes[valueOffset(p, i)]));
            // NaN would slip through both comparisons, hence the separate finiteness test.
            if (!std::isfinite(value) || value < 0.0f || value > 1.0f)
                return false;
            program.values[static_cast<std::size_t>(i)] = value;
        }
    }
    bank = loaded;
    return true;
}

} // namespace demo::chunk
