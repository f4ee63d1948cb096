// Instance start-up in instructions: creates and initialises instances of the plug-in over a test
// core of N parameters through the host, and, as the floor, asks the same core for its display
// texts directly (101 per parameter, the value set before each), with callgrind's instrumentation
// on only around each (run under valgrind --tool=callgrind --instr-atstart=no). The counts are
// dumped as "startup N" and "floor N", per instance.
//
//   ombrette_startup_driver INSTANCES PARAMETERS...
#include "PluginRig.h"

#include "core_host/VstOpcodes.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s INSTANCES PARAMETERS...\n", argv[0]);
        return 2;
    }
    const int instances = std::atoi(argv[1]);
    for (int a = 2; a < argc; ++a)
    {
        benchrig::ShapeScript script;
        script.numParams = std::atoi(argv[a]);
        benchrig::PluginRig rig(benchrig::CoreKind::Test, &script);
        if (!rig.error().empty())
        {
            std::fprintf(stderr, "startup driver: %s\n", rig.error().c_str());
            return 1;
        }
        // One instance first: the module's first-use costs are not an instance's.
        aaxhost::Instance* warm = nullptr;
        if (!rig.host().createInstance(warm, {}) || !warm->initialize())
            return 1;
        rig.host().destroyInstance(warm);

        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < instances; ++i)
        {
            aaxhost::Instance* instance = nullptr;
            CALLGRIND_START_INSTRUMENTATION;
            bool started = static_cast<bool>(rig.host().createInstance(instance, {}));
            // As aaxhost runs an instance: the stand-in host keeps no log of the automation calls.
            if (started && instance->automation() != nullptr)
                instance->automation()->setRecordLimit(0);
            started = started && instance->initialize();
            CALLGRIND_STOP_INSTRUMENTATION;
            if (!started)
                return 1;
            rig.host().destroyInstance(instance);
        }
        CALLGRIND_DUMP_STATS_AT((std::string("startup ") + argv[a]).c_str());

        benchrig::DirectCore core(rig.coreLibrary(), 48000.0f, 512);
        AEffect* effect = core.effect();
        if (effect == nullptr)
            return 1;
        char text[64] = {};
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < instances; ++i)
            for (int p = 0; p < effect->numParams; ++p)
                for (int step = 0; step <= 100; ++step)
                {
                    effect->setParameter(effect, p, static_cast<float>(step) / 100.0f);
                    effect->dispatcher(effect, effGetParamDisplay, p, 0, text, 0.0f);
                }
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT((std::string("floor ") + argv[a]).c_str());
    }
    return 0;
}
