// Entry of the plug-in benchmarks: the plug-in the render benchmarks keep loaded is shut down
// before the program ends, not by static destruction.
#include "PluginBench.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    releaseRenderRig();
    benchmark::Shutdown();
    return 0;
}
