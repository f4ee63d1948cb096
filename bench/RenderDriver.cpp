// Renders blocks of the configurations named on the command line, through the plug-in's render
// callback or the core directly, with callgrind's instrumentation on only around each timed loop
// (run under valgrind --tool=callgrind --instr-atstart=no). After each loop the counts are dumped
// under the configuration's name, so one run of the program gives the whole table.
//
//   ombrette_render_driver CORE BLOCKS CONFIG...     CORE test|demo, CONFIG layout:samples:midi
#include "PluginRig.h"

#include "core_host/VstOpcodes.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kMaxBlock = 4096;

struct Config
{
    int layout = -1;
    int samples = 0;
    int events = 0;
};

bool parse(const char* text, Config& config)
{
    char name[32] = {};
    if (std::sscanf(text, "%31[^:]:%d:%d", name, &config.samples, &config.events) != 3)
        return false;
    for (int l = 0; l < 3; ++l)
        if (std::strcmp(name, benchrig::kLayouts[l].name) == 0)
            config.layout = l;
    return config.layout >= 0 && config.samples > 0 && config.samples <= kMaxBlock && config.events >= 0;
}

void dump(const std::string& label)
{
    CALLGRIND_DUMP_STATS_AT(label.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s test|demo BLOCKS LAYOUT:SAMPLES:MIDI...\n", argv[0]);
        return 2;
    }
    const bool demo = std::strcmp(argv[1], "demo") == 0;
    const int blocks = std::atoi(argv[2]);
    benchrig::ShapeScript script;
    benchrig::PluginRig rig(demo ? benchrig::CoreKind::Demo : benchrig::CoreKind::Test, &script);
    if (!rig.error().empty())
    {
        std::fprintf(stderr, "render driver: %s\n", rig.error().c_str());
        return 1;
    }
    aaxhost::Instance* instances[3] = {};
    std::unique_ptr<benchrig::DirectCore> direct[3];

    for (int a = 3; a < argc; ++a)
    {
        Config config;
        if (!parse(argv[a], config))
        {
            std::fprintf(stderr, "render driver: cannot read %s\n", argv[a]);
            return 2;
        }
        const auto& layout = benchrig::kLayouts[config.layout];
        auto& instance = instances[config.layout];
        auto& core = direct[config.layout];
        if (instance == nullptr)
            instance = rig.newInstance(layout.component);
        if (!core)
            core = std::make_unique<benchrig::DirectCore>(rig.coreLibrary(), 48000.0f, kMaxBlock);
        AAX_CProcessProc proc = rig.processProc(layout.component);
        AEffect* effect = core->effect();
        if (instance == nullptr || proc == nullptr || effect == nullptr)
        {
            std::fprintf(stderr, "render driver: the plug-in or the core could not be set up\n");
            return 1;
        }

        // The plug-in's render callback.
        instance->renderContext().prepare(config.samples);
        for (std::size_t c = 0; c < instance->inputs().size(); ++c)
            benchrig::fillInput(instance->inputs()[c], static_cast<int>(c));
        instance->midiNode()->setPackets(benchrig::midiPackets(config.events, config.samples));
        void* contexts[1] = {instance->renderContext().contextPointer()};
        proc(contexts, contexts + 1); // a new block length re-prepares the processor once
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (int b = 0; b < blocks; ++b)
            proc(contexts, contexts + 1);
        CALLGRIND_STOP_INSTRUMENTATION;
        dump(std::string("shell ") + argv[a]);

        // The same core, directly.
        benchrig::DirectBuffers buffers(layout, config.samples);
        benchrig::DirectEvents list(config.events, config.samples);
        const auto block = [&]
        {
            if (config.events > 0)
                effect->dispatcher(effect, effProcessEvents, 0, 0, list.list(), 0.0f);
            effect->processReplacing(effect, buffers.inputs, buffers.outputs, config.samples);
        };
        block();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (int b = 0; b < blocks; ++b)
            block();
        CALLGRIND_STOP_INSTRUMENTATION;
        dump(std::string("direct ") + argv[a]);
    }
    return 0;
}
