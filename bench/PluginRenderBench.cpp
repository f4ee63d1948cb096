// The plug-in's render callback, called as the host calls it (one context, or eight instances'
// contexts in one call), against the same core's processReplacing called directly with a ready
// event list. The host's own per-block bookkeeping stays outside the timed loop: buffers, block
// length and MIDI packets are set once per configuration, and the registered procedure is called
// straight with the contexts.
#include "PluginBench.h"
#include "PluginRig.h"

#include "core_host/VstOpcodes.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{

using benchrig::CoreKind;

// The number of instances and direct cores built per layout, and so the largest count renderBench
// can be given: it indexes both lists without a check.
constexpr int kInstances = 8;
// Announced to each direct core as its block size, so it must not be smaller than the longest
// block registered below.
constexpr int kMaxBlock = 4096;

// contexts[i] belongs to instances[i], and direct[i] is the core that does the same work without
// the plug-in. The instances are plain pointers that are not deleted here.
struct LayoutRig
{
    bool built = false;
    AAX_CProcessProc proc = nullptr;
    std::vector<aaxhost::Instance*> instances;
    std::vector<void*> contexts;
    std::vector<std::unique_ptr<benchrig::DirectCore>> direct;
};

// The member order matters, because destruction runs backwards: the direct cores in layouts close
// while the plug-in still holds their library, and the plug-in goes before the script its core
// points to.
struct CoreRig
{
    CoreKind kind = CoreKind::Test;
    benchrig::ShapeScript script;
    std::unique_ptr<benchrig::PluginRig> plugin;
    std::array<LayoutRig, 3> layouts;
};

// One core's plug-in stays loaded while its benchmarks run (they are registered core by core).
std::unique_ptr<CoreRig> cached;

// Returns the cached setup of a layout, building it on first use, or null with the reason in
// error. The pointer holds until another core kind is asked for or the cache is released.
LayoutRig* layoutRig(CoreKind kind, int layout, std::string& error)
{
    if (!cached || cached->kind != kind)
    {
        // The old plug-in must be gone before the next one loads. Assigning the new one directly
        // would construct it first and have both loaded at once.
        cached.reset();
        cached = std::make_unique<CoreRig>();
        cached->kind = kind;
        cached->plugin = std::make_unique<benchrig::PluginRig>(kind, &cached->script);
    }
    if (!cached->plugin->error().empty())
    {
        error = cached->plugin->error();
        return nullptr;
    }
    LayoutRig& rig = cached->layouts[static_cast<std::size_t>(layout)];
    if (!rig.built)
    {
        // Set before the work, so a failed setup is not attempted again; later calls reach the
        // test below and report the same error.
        rig.built = true;
        const int component = benchrig::kLayouts[layout].component;
        rig.proc = cached->plugin->processProc(component);
        for (int i = 0; i < kInstances; ++i)
        {
            if (aaxhost::Instance* instance = cached->plugin->newInstance(component))
            {
                rig.instances.push_back(instance);
                rig.contexts.push_back(instance->renderContext().contextPointer());
            }
            rig.direct.push_back(
                std::make_unique<benchrig::DirectCore>(cached->plugin->coreLibrary(), 48000.0f, kMaxBlock));
        }
    }
    // Instances that could not be created were not added, so a failure shows as a list shorter
    // than kInstances.
    if (rig.proc == nullptr || rig.instances.size() != kInstances || rig.direct.back()->effect() == nullptr)
    {
        error = "the plug-in or the core could not be set up";
        return nullptr;
    }
    return &rig;
}

enum class Mode
{
    Direct,
    Shell,
};

// Both modes prepare their input outside the timing, make one untimed call, and then time that
// same call. A setup error skips the benchmark and leaves the others running.
void renderBench(benchmark::State& state, CoreKind kind, int layout, int samples, int events, Mode mode,
                 int count)
{
    std::string error;
    LayoutRig* rig = layoutRig(kind, layout, error);
    if (rig == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto n = static_cast<std::size_t>(count);
    if (mode == Mode::Shell)
    {
        const auto packets = benchrig::midiPackets(events, samples);
        for (std::size_t i = 0; i < n; ++i)
        {
            aaxhost::Instance& instance = *rig->instances[i];
            instance.renderContext().prepare(samples);
            for (std::size_t c = 0; c < instance.inputs().size(); ++c)
                benchrig::fillInput(instance.inputs()[c], static_cast<int>(c));
            instance.midiNode()->setPackets(packets);
        }
        // The procedure takes a range of context pointers whose end lies one past the last. A
        // count of 8 thus renders eight instances in one call, where direct mode makes eight
        // calls.
        void* const* begin = rig->contexts.data();
        const void* end = rig->contexts.data() + n;
        rig->proc(begin, end); // a new block length re-prepares the processor once
        for (auto _ : state)
        {
            rig->proc(begin, end);
            // Makes the compiler treat the rendered samples as observed, so the writes cannot be
            // optimised away.
            benchmark::ClobberMemory();
        }
    }
    else
    {
        std::vector<std::unique_ptr<benchrig::DirectBuffers>> buffers;
        // Each core gets buffers of its own, while the event list further down is shared by them
        // all.
        for (std::size_t i = 0; i < n; ++i)
            buffers.push_back(std::make_unique<benchrig::DirectBuffers>(benchrig::kLayouts[layout], samples));
        benchrig::DirectEvents list(events, samples);
        const auto block = [&]
        {
            for (std::size_t i = 0; i < n; ++i)
            {
                AEffect* effect = rig->direct[i]->effect();
                // The events go in ahead of the audio they belong to and are sent again for each
                // block. With no events the dispatcher call is left out, so it adds nothing to the
                // measured time.
                if (events > 0)
                    effect->dispatcher(effect, effProcessEvents, 0, 0, list.list(), 0.0f);
                effect->processReplacing(effect, buffers[i]->inputs, buffers[i]->outputs, samples);
            }
        };
        block();
        for (auto _ : state)
        {
            block();
            benchmark::ClobberMemory();
        }
    }
    // An item is one sample frame of one instance: 1000 iterations of 512 samples with 8 instances
    // count as 4096000. Rates therefore compare across block lengths and instance counts.
    state.SetItemsProcessed(state.iterations() * samples * count);
}

// Registered core by core, so each core's plug-in is loaded once.
const bool registered = []
{
    for (CoreKind kind : {CoreKind::Test, CoreKind::Demo})
        for (int layout = 0; layout < 3; ++layout)
            for (int samples : {32, 64, 128, 512, 4096})
                for (int events : {0, 16, 1024})
                    for (int count : {1, kInstances})
                        for (Mode mode : {Mode::Direct, Mode::Shell})
                        {
                            // A name reads, for example,
                            // "Render/test/stereo/samples:64/midi:16/shellx8"; a single instance
                            // has no suffix.
                            const std::string name = std::string("Render/") + benchrig::coreName(kind) + "/" +
                                                     benchrig::kLayouts[layout].name +
                                                     "/samples:" + std::to_string(samples) +
                                                     "/midi:" + std::to_string(events) + "/" +
                                                     (mode == Mode::Shell ? "shell" : "direct") +
                                                     (count > 1 ? "x" + std::to_string(count) : "");
                            benchmark::RegisterBenchmark(name.c_str(), renderBench, kind, layout, samples,
                                                         events, mode, count)
                                ->Unit(benchmark::kNanosecond);
                        }
    return true;
}();

} // namespace

// Has to run while the program is still in main, after the last benchmark. It does nothing when no
// benchmark built a rig.
void releaseRenderRig()
{
    cached.reset();
}
