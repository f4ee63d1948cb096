// Saving and loading the state blob: a 1 MiB bank chunk, and a parameter dump of 64 programs of
// 256 parameters each.
#include "BenchCore.h"
#include "processor/CorvelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace
{

constexpr int kChunkBytes = 1 << 20;

// The member order matters: the core is constructed first and destroyed last, so the processor is
// gone before the core it is bound to.
struct StateSetup
{
    BenchCore core;
    std::unique_ptr<CorvelAudioProcessor> processor;
    juce::MemoryBlock blob;
};

// A processor on a core of the given shape, with a blob it saved. The chunk core is first given
// a 1 MiB chunk, which it keeps and delivers from then on.
std::unique_ptr<StateSetup> makeSetup(bool chunks, benchmark::State& state)
{
    auto setup = std::make_unique<StateSetup>();
    // The shape has to be set before the processor is constructed, because construction binds the
    // core; the check of getCoreEffect follows directly.
    setup->core.script.programChunks = chunks;
    setup->core.script.numParams = chunks ? 4 : 256;
    setup->core.script.numPrograms = chunks ? 3 : 64;
    setup->processor = std::make_unique<CorvelAudioProcessor>();
    if (!setup->core.error().empty() || setup->processor->getCoreEffect() == nullptr)
    {
        state.SkipWithError("no test core bound");
        return nullptr;
    }
    if (chunks)
    {
        juce::MemoryBlock initial(kChunkBytes + 8, true);
        auto* bytes = static_cast<juce::uint8*>(initial.getData());
        // Only the low byte of i * 31 is kept, so the pattern runs 0, 31, 62 and so on, wraps at i
        // = 9 (279 becomes 23) and repeats every 256 bytes.
        for (int i = 0; i < kChunkBytes; ++i)
            bytes[i] = static_cast<juce::uint8>(i * 31);
        const juce::uint8 trailer[] = {0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x30, 0x00};
        // The trailer comes right after the chunk, which makes the whole blob 1048584 bytes.
        std::memcpy(bytes + kChunkBytes, trailer, sizeof(trailer));
        setup->processor->setStateInformation(initial.getData(), static_cast<int>(initial.getSize()));
    }
    else
    {
        for (int program = 0; program < 64; ++program)
        {
            // Selects the program that the following setCoreParameter calls write to. The values
            // are hundredths from 0.0 to 1.0 and differ between neighbouring programs: parameter 0
            // is 0.0 in program 0 and 0.54 in program 1 (256 % 101 = 54).
            setup->processor->setCurrentProgram(program);
            for (int p = 0; p < 256; ++p)
                setup->processor->setCoreParameter(p, static_cast<float>((program * 256 + p) % 101) * 0.01f);
        }
        setup->processor->setCurrentProgram(0);
    }
    // SetState loads this blob in its loop, while GetState needs only its size for the byte count.
    setup->processor->getStateInformation(setup->blob);
    return setup;
}

void GetState(benchmark::State& state, bool chunks)
{
    auto setup = makeSetup(chunks, state);
    // makeSetup has already marked the run as skipped, so returning is enough.
    if (!setup)
        return;
    for (auto _ : state)
    {
        // A new, empty block for each iteration, so the time includes allocating the blob's
        // memory.
        juce::MemoryBlock blob;
        setup->processor->getStateInformation(blob);
        benchmark::DoNotOptimize(blob.getData());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(setup->blob.getSize()));
    state.SetLabel(std::to_string(setup->blob.getSize()) + "-byte blob");
}

// Loads the blob back into the processor that saved it, so the core's shape and the blob always
// match and each iteration does the same load.
void SetState(benchmark::State& state, bool chunks)
{
    auto setup = makeSetup(chunks, state);
    if (!setup)
        return;
    for (auto _ : state)
    {
        setup->processor->setStateInformation(setup->blob.getData(), static_cast<int>(setup->blob.getSize()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(setup->blob.getSize()));
    state.SetLabel(std::to_string(setup->blob.getSize()) + "-byte blob");
}

} // namespace

BENCHMARK_CAPTURE(GetState, chunk_1MiB, true);
BENCHMARK_CAPTURE(SetState, chunk_1MiB, true);
BENCHMARK_CAPTURE(GetState, dump_64x256, false);
BENCHMARK_CAPTURE(SetState, dump_64x256, false);
