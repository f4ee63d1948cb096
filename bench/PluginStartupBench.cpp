// Instance start-up through the host (construction and Initialize) on test cores of 8, 100 and
// 1000 parameters, next to its floor: the core's own display texts, 101 per parameter with the
// value set before each, called directly. And registration, which loads no core.
#include "PluginBench.h"
#include "PluginRig.h"

#include "core_host/VstOpcodes.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// Measures bringing an instance up from nothing, over one rig that serves the whole run. The rig
// is built before the loop, so its set-up cost is not counted; createInstance and initialize are
// timed together, because an instance counts as started only when both succeed.
void InstanceStartUp(benchmark::State& state)
{
    releaseRenderRig();
    benchrig::ShapeScript script;
    script.numParams = static_cast<int>(state.range(0));
    benchrig::PluginRig rig(benchrig::CoreKind::Test, &script);
    if (!rig.error().empty())
    {
        state.SkipWithError(rig.error().c_str());
        return;
    }
    for (auto _ : state)
    {
        aaxhost::Instance* instance = nullptr;
        if (!rig.host().createInstance(instance, {}) || !instance->initialize())
        {
            // The benchmark library runs no further iterations after SkipWithError, but the
            // current body would go on, hence the return.
            state.SkipWithError("the instance did not start");
            return;
        }
        // Each instance is destroyed before the next is created, so the number alive never grows
        // with the iteration count, and the pause keeps that teardown out of the start-up time.
        state.PauseTiming();
        rig.host().destroyInstance(instance);
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(script.numParams) + " parameters");
}

void CoreDisplayFloor(benchmark::State& state)
{
    releaseRenderRig();
    benchrig::ShapeScript script;
    script.numParams = static_cast<int>(state.range(0));
    benchrig::PluginRig rig(benchrig::CoreKind::Test, &script);
    benchrig::DirectCore core(rig.coreLibrary(), 48000.0f, 512);
    AEffect* effect = core.effect();
    if (!rig.error().empty() || effect == nullptr)
    {
        state.SkipWithError("no test core");
        return;
    }
    char text[64] = {};
    for (auto _ : state)
    {
        // Both ends of the range are included, so step / 100 runs from 0.0 to 1.0. One iteration
        // with 8 parameters makes 808 pairs of calls, and with 1000 parameters 101000.
        for (int p = 0; p < effect->numParams; ++p)
            for (int step = 0; step <= 100; ++step)
            {
                effect->setParameter(effect, p, static_cast<float>(step) / 100.0f);
                effect->dispatcher(effect, effGetParamDisplay, p, 0, text, 0.0f);
            }
        benchmark::DoNotOptimize(text);
    }
    state.SetLabel(std::to_string(script.numParams) + " parameters");
}

// Repeats registerPlugin on the same host, so all iterations after the first register again over
// an existing registration. The script keeps its default shape.
void Registration(benchmark::State& state)
{
    releaseRenderRig();
    benchrig::ShapeScript script;
    benchrig::PluginRig rig(benchrig::CoreKind::Test, &script);
    if (!rig.error().empty())
    {
        state.SkipWithError(rig.error().c_str());
        return;
    }
    for (auto _ : state)
        if (!rig.host().registerPlugin())
        {
            state.SkipWithError("ACFRegisterPlugin failed");
            return;
        }
}

} // namespace

BENCHMARK(InstanceStartUp)->ArgName("params")->Arg(8)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
// The same arguments as InstanceStartUp, so that each start-up row has a floor row of the same
// parameter count.
BENCHMARK(CoreDisplayFloor)->ArgName("params")->Arg(8)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Registration)->Unit(benchmark::kMicrosecond);
