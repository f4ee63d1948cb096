// A one-parameter core that fails the way cores that crash or hang do: its processReplacing
// crashes the process, and its effSetChunk never returns. The validator must report both as the
// failures of the checks that met them and go on with the others.
#include "core_host/VstOpcodes.h"
#include "platform/Export.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

namespace
{

struct FaultyCore
{
    AEffect effect{};
    float gain = 0.5f;
};

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float)
{
    auto* core = static_cast<FaultyCore*>(effect->object);
    switch (opcode)
    {
    case effClose:
    {
        std::unique_ptr<FaultyCore> closing(core);
        return 1;
    }
    case effGetParamName:
        if (index == 0)
            std::snprintf(static_cast<char*>(ptr), 32, "Gain");
        return 0;
    case effGetParamDisplay:
        if (index == 0)
            std::snprintf(static_cast<char*>(ptr), 17, "%.2f", static_cast<double>(core->gain));
        return 0;
    case effGetChunk:
        *static_cast<void**>(ptr) = &core->gain;
        return sizeof(core->gain);
    case effSetChunk:
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    default:
        return 0;
    }
}

void setParameter(AEffect* effect, VstInt32 index, float value)
{
    if (index == 0)
        static_cast<FaultyCore*>(effect->object)->gain = value;
}

float getParameter(AEffect* effect, VstInt32 index)
{
    return index == 0 ? static_cast<FaultyCore*>(effect->object)->gain : 0.0f;
}

void processReplacing(AEffect*, float**, float**, VstInt32)
{
    std::raise(SIGSEGV);
}

} // namespace

OMBRETTE_EXPORT AEffect* faultyCoreMain(audioMasterCallback host) __asm__("main");

AEffect* faultyCoreMain(audioMasterCallback)
{
    auto owned = std::make_unique<FaultyCore>();
    AEffect& effect = owned->effect;
    effect.magic = 0x56737450;
    effect.dispatcher = &dispatch;
    effect.setParameter = &setParameter;
    effect.getParameter = &getParameter;
    effect.processReplacing = &processReplacing;
    effect.numPrograms = 1;
    effect.numParams = 1;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = effFlagsCanReplacing | effFlagsProgramChunks;
    effect.object = owned.release(); // freed on effClose
    return &effect;
}
