// processBlock against calling the same core directly with the same buffers: what the processor
// adds to a block (output clearing, MIDI conversion, transport refresh, pointer arrays).
#include "BenchCore.h"
#include "core_host/VstOpcodes.h"
#include "processor/CorvelAudioProcessor.h"
#include "tests/support/MidiStream.h"
#include "tests/support/ScriptedPlayHead.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// The arguments: block size, MIDI events per block.
void blockArguments(benchmark::internal::Benchmark* bench)
{
    // Both benchmarks take these 12 combinations, so their rows can be compared pair by pair; the
    // rows with 0 events show the block cost without MIDI.
    bench->ArgNames({"samples", "events"});
    for (int samples : {32, 64, 512, 4096})
        for (int events : {0, 16, 1024})
            bench->Args({samples, events});
}

void ProcessBlock(benchmark::State& state)
{
    // Declared before the processor, so it exists when the processor's constructor binds a core
    // and is destroyed after the processor.
    BenchCore core;
    auto processor = std::make_unique<CorvelAudioProcessor>();
    if (!core.error().empty() || processor->getCoreEffect() == nullptr)
    {
        state.SkipWithError(core.error().empty() ? "no core bound" : core.error().c_str());
        return;
    }
    const auto samples = static_cast<int>(state.range(0));
    processor->setPlayConfigDetails(2, 2, 48000.0, samples);
    ScriptedPlayHead playHead;
    playHead.set(120.0, 1.0, true);
    processor->setPlayHead(&playHead);
    juce::AudioBuffer<float> buffer(2, samples);
    buffer.clear();
    auto midi = midistream::shortEvents(static_cast<int>(state.range(1)), samples);

    for (auto _ : state)
    {
        // The buffer and the MIDI events are passed by reference and not refilled, so whatever one
        // block leaves in them is the input of the next.
        processor->processBlock(buffer, midi);
        benchmark::ClobberMemory();
    }
    // Items are sample frames, which makes the rates of different block sizes comparable.
    state.SetItemsProcessed(state.iterations() * samples);
}

// The processor is here only to get a core bound; the loop calls the core's record without going
// through it.
void DirectProcessReplacing(benchmark::State& state)
{
    BenchCore core;
    auto processor = std::make_unique<CorvelAudioProcessor>();
    AEffect* effect = processor->getCoreEffect();
    if (!core.error().empty() || effect == nullptr)
    {
        state.SkipWithError(core.error().empty() ? "no core bound" : core.error().c_str());
        return;
    }
    const auto samples = static_cast<int>(state.range(0));
    const auto numEvents = static_cast<int>(state.range(1));
    juce::AudioBuffer<float> buffer(2, samples);
    buffer.clear();
    // Four input pointers over two channels: the third and fourth repeat channel 0. The outputs
    // are the same memory as the first two inputs, so the core renders in place.
    float* inputs[4] = {buffer.getWritePointer(0), buffer.getWritePointer(1), buffer.getWritePointer(0),
                        buffer.getWritePointer(0)};
    float* outputs[2] = {buffer.getWritePointer(0), buffer.getWritePointer(1)};

    // A ready event list, as a host that speaks to the core directly would hand it over.
    std::vector<VstMidiEvent> records(static_cast<std::size_t>(numEvents));
    // VstEvents ends in an array of pointers whose real length is numEvents, so the list needs raw
    // storage. Elements of 8 bytes give the alignment the pointers need, and the added 1 makes up
    // for what the division by 8 cuts off.
    std::vector<std::uint64_t> listStorage(
        (sizeof(VstEvents) + sizeof(VstEvent*) * (records.size() + 2)) / 8 + 1);
    auto* list = reinterpret_cast<VstEvents*>(listStorage.data());
    auto* slots = reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(list) + offsetof(VstEvents, events));
    list->numEvents = numEvents;
    for (int i = 0; i < numEvents; ++i)
    {
        auto& record = records[static_cast<std::size_t>(i)];
        record = VstMidiEvent{};
        record.type = kVstMidiType;
        record.byteSize = sizeof(VstMidiEvent);
        // Spreads the events evenly in ascending order: 16 events in 64 samples fall on frames 0,
        // 4, 8 up to 60, and 1024 events in 32 samples put 32 on each frame, the last on 31. With
        // no events the loop body, and so the division, is not reached.
        record.deltaFrames = static_cast<VstInt32>(static_cast<long long>(i) * samples / numEvents);
        juce::uint8 bytes[3];
        midistream::shortMessage(i, bytes);
        std::memcpy(record.midiData, bytes, 3);
        // The list holds addresses into records, which must therefore not be resized from here on.
        slots[i] = reinterpret_cast<VstEvent*>(&record);
    }

    for (auto _ : state)
    {
        // Events go to the core before the block they belong to, as their deltaFrames count from
        // that block's start.
        if (numEvents > 0)
            effect->dispatcher(effect, effProcessEvents, 0, 0, list, 0.0f);
        effect->processReplacing(effect, inputs, outputs, samples);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * samples);
}

} // namespace

BENCHMARK(ProcessBlock)->Apply(blockArguments);
BENCHMARK(DirectProcessReplacing)->Apply(blockArguments);
