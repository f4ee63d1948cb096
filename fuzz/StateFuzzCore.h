// The test core as the state fuzzer shapes it: the first input bytes choose its parameter and
// program counts and whether it keeps its state as a bank chunk (the program-chunks flag) or as
// parameter values, which decides the form of the state blob the processor writes and reads.
#pragma once

#include "core_host/VstOpcodes.h"
#include "cores/test/TestCoreControl.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct CoreShape
{
    static constexpr std::size_t kBytes = 3;
    static constexpr int kMaxParams = 40;
    static constexpr int kMaxPrograms = 16;

    int params = 4;
    int programs = 3;
    bool chunks = false;

    static CoreShape read(const uint8_t* bytes)
    {
        return {bytes[0] % (kMaxParams + 1), bytes[1] % (kMaxPrograms + 1), (bytes[2] & 1) != 0};
    }
    std::array<uint8_t, kBytes> bytes() const
    {
        return {static_cast<uint8_t>(params), static_cast<uint8_t>(programs), static_cast<uint8_t>(chunks)};
    }
};

class ShapedCore : public TestCoreScript
{
public:
    CoreShape shape;

    void configure(AEffect& effect) override
    {
        effect.numParams = shape.params;
        effect.numPrograms = shape.programs;
        effect.flags =
            shape.chunks ? effect.flags | effFlagsProgramChunks : effect.flags & ~effFlagsProgramChunks;
    }

    // Reads every byte the processor hands over, so that a wrong pointer or length shows.
    void onCall(const TestCoreCall& call) override
    {
        if (call.kind != TestCoreCall::dispatcher || call.ptr == nullptr)
            return;
        if (call.opcode == effSetChunk && call.value > 0)
            sink(call.ptr, static_cast<std::size_t>(call.value));
        if (call.opcode == effSetProgramName)
            sink(call.ptr, std::strlen(static_cast<const char*>(call.ptr)));
    }

private:
    static void sink(const void* bytes, std::size_t size)
    {
        static volatile uint8_t total = 0;
        uint8_t sum = 0;
        for (std::size_t i = 0; i < size; ++i)
            sum = static_cast<uint8_t>(sum + static_cast<const uint8_t*>(bytes)[i]);
        total = static_cast<uint8_t>(total + sum);
    }
};
