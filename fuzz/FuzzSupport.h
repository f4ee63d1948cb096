// What the fuzzers share: the folder they run from, libraries held for the whole run, and the
// control surface of the test core.
#pragma once

#include "cores/test/TestCoreControl.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport
{

// The folder holding the running fuzzer; the test core and the staged bundle lie there.
std::string programFolder();

// Loads the library for the rest of the run. libFuzzer keeps reading the coverage counters of
// every instrumented library it has seen, so none may be unloaded while it runs.
void pinLibrary(const std::string& path);

// The control surface of the test core at `path`, which is pinned. Exits when it is missing.
TestCoreControl& testCoreControl(const std::string& path);

// Ends the run with a message when the set-up is broken: that is no finding.
[[noreturn]] void setupFailed(const std::string& message);

// Reads an input front to back; past its end every read answers zero. The seed writers lay their
// inputs out with ByteWriter in the same order.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, std::size_t size) : next(data), end(data + size) {}

    bool empty() const { return next == end; }
    uint8_t u8() { return next != end ? *next++ : 0; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
    uint32_t u32() { return static_cast<uint32_t>(u16() | static_cast<uint32_t>(u16()) << 16); }
    // A whole number from `low` to `high`.
    int range(int low, int high)
    {
        return low + static_cast<int>(u16() % static_cast<unsigned>(high - low + 1));
    }
    // A value a little beyond the normalised range on both sides: -0.25 to 1.25.
    double normalized() { return -0.25 + 1.5 * u16() / 65535.0; }
    // Up to `limit` bytes, their count read first.
    std::vector<uint8_t> bytes(std::size_t limit)
    {
        const std::size_t count =
            std::min<std::size_t>(u16() % (limit + 1), static_cast<std::size_t>(end - next));
        std::vector<uint8_t> out(next, next + count);
        next += count;
        return out;
    }

private:
    const uint8_t* next;
    const uint8_t* end;
};

class ByteWriter
{
public:
    ByteWriter& u8(uint8_t value)
    {
        data.push_back(value);
        return *this;
    }
    ByteWriter& u16(uint16_t value)
    {
        return u8(static_cast<uint8_t>(value)).u8(static_cast<uint8_t>(value >> 8));
    }
    ByteWriter& u32(uint32_t value)
    {
        return u16(static_cast<uint16_t>(value)).u16(static_cast<uint16_t>(value >> 16));
    }
    // The value `range(low, high)` reads back as `value`.
    ByteWriter& range(int low, int value) { return u16(static_cast<uint16_t>(value - low)); }
    ByteWriter& bytes(const std::vector<uint8_t>& values)
    {
        u16(static_cast<uint16_t>(values.size()));
        data.insert(data.end(), values.begin(), values.end());
        return *this;
    }
    bool save(const std::string& path) const;

    std::vector<uint8_t> data;
};

} // namespace fuzzsupport
