// Saving and restoring the plug-in's two chunks through the host: 'All ' (the processor's state
// blob) and 'elck' (one record per parameter), for cores of 100 and 1000 parameters and for cores
// that keep a 64 KiB and a 1 MiB bank chunk. Two sizes each, to read how the cost grows.
#include "PluginBench.h"
#include "PluginRig.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t fourCC(const char (&text)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

enum class Shape
{
    Parameters, // range: parameter count
    Chunk,      // range: bank chunk bytes
};

void stateBench(benchmark::State& state, Shape shape, const char (&chunkName)[5], bool restore)
{
    releaseRenderRig();
    benchrig::ShapeScript script;
    if (shape == Shape::Parameters)
        script.numParams = static_cast<int>(state.range(0));
    else
    {
        script.programChunks = true;
        script.chunkBytes.resize(static_cast<std::size_t>(state.range(0)));
        for (std::size_t i = 0; i < script.chunkBytes.size(); ++i)
            script.chunkBytes[i] = static_cast<char>(i * 31);
    }
    benchrig::PluginRig rig(benchrig::CoreKind::Test, &script);
    aaxhost::Instance* instance = rig.error().empty() ? rig.newInstance(0) : nullptr;
    aaxhost::Chunk chunk;
    if (instance == nullptr || !instance->saveChunk(fourCC(chunkName), chunk))
    {
        state.SkipWithError("no instance or no chunk");
        return;
    }
    for (auto _ : state)
    {
        const aaxhost::Status s =
            restore ? instance->restoreChunk(chunk) : instance->saveChunk(fourCC(chunkName), chunk);
        if (!s)
        {
            state.SkipWithError(s.message().c_str());
            return;
        }
    }
    const auto bytes = static_cast<int64_t>(chunk.bytes().size());
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel(std::to_string(bytes) + "-byte record");
}

void SaveAll(benchmark::State& s, Shape shape)
{
    stateBench(s, shape, "All ", false);
}
void RestoreAll(benchmark::State& s, Shape shape)
{
    stateBench(s, shape, "All ", true);
}
void SaveElck(benchmark::State& s, Shape shape)
{
    stateBench(s, shape, "elck", false);
}
void RestoreElck(benchmark::State& s, Shape shape)
{
    stateBench(s, shape, "elck", true);
}

// The floor for a chunk: one copy of its bytes.
void ChunkCopyFloor(benchmark::State& state)
{
    std::vector<char> from(static_cast<std::size_t>(state.range(0)), 1), to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(ChunkCopyFloor)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

#define OMBRETTE_STATE_BENCH(fn)                                                                             \
    BENCHMARK_CAPTURE(fn, params, Shape::Parameters)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);    \
    BENCHMARK_CAPTURE(fn, chunk, Shape::Chunk)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond)

OMBRETTE_STATE_BENCH(SaveAll);
OMBRETTE_STATE_BENCH(RestoreAll);
OMBRETTE_STATE_BENCH(SaveElck);
OMBRETTE_STATE_BENCH(RestoreElck);
