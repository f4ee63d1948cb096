// A one-parameter gain core that keeps its state in a bank chunk and never calls
// audioMasterUpdateDisplay: the plug-in's processor never resynchronises it, so host values never
// reach it, and its state has no parameter-dump form to carry them instead.
//
// Built with FAULTY_CORE it also fails the way cores that crash or hang do: its processReplacing
// crashes the process on a block that holds sound (silence, which a host plays while it waits for
// the core, passes) and its effSetChunk never returns, for the validator's tests.
// Built with QUIET_SET_CHUNK it loads a bank chunk and answers 0 all the same, as amsynth does,
// and has three programs.
// Built with SIMPLE_CORE it is the simplest core there is: one parameter, no chunks, no programs.
// Built with NULL_RECORD its entry answers no record at all.
#include "core_host/VstOpcodes.h"
#include "platform/Export.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace
{

#if defined(QUIET_SET_CHUNK)
constexpr int kProgramCount = 3;
#elif defined(SIMPLE_CORE)
constexpr int kProgramCount = 0;
#else
constexpr int kProgramCount = 1;
#endif

struct HeldBackCore
{
    AEffect effect{};
    float gain = 1.0f;
    int program = 0;
};

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    auto* core = static_cast<HeldBackCore*>(effect->object);
    switch (opcode)
    {
    case effClose:
    {
        std::unique_ptr<HeldBackCore> closing(core); // the host's last call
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
    case effGetProgramName:
        if (kProgramCount > 1)
            std::snprintf(static_cast<char*>(ptr), 24, "Program %d", core->program);
        else
            std::snprintf(static_cast<char*>(ptr), 24, "Only");
        return 0;
    case effSetProgram:
        if (value >= 0 && value < kProgramCount)
            core->program = static_cast<int>(value);
        return 0;
    case effGetProgram:
        return core->program;
    case effGetChunk:
        *static_cast<void**>(ptr) = &core->gain;
        return sizeof(core->gain);
    case effSetChunk:
#ifdef FAULTY_CORE
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
#endif
        if (value != sizeof(core->gain) || ptr == nullptr)
            return 0;
        std::memcpy(&core->gain, ptr, sizeof(core->gain));
#ifdef QUIET_SET_CHUNK
        return 0;
#else
        return 1;
#endif
    default:
        return 0;
    }
}

void setParameter(AEffect* effect, VstInt32 index, float value)
{
    if (index == 0)
        static_cast<HeldBackCore*>(effect->object)->gain = value;
}

#ifdef FAULTY_CORE
// Mapped on no system; a variable, so that the compiler cannot see the write is wild.
volatile std::uintptr_t wildAddress = 16;
#endif

float getParameter(AEffect* effect, VstInt32 index)
{
    return index == 0 ? static_cast<HeldBackCore*>(effect->object)->gain : 0.0f;
}

void processReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
#ifdef FAULTY_CORE
    // A write through a wild pointer, which the system ends as it ends a real core's.
    for (int channel = 0; channel < 2; ++channel)
        for (VstInt32 i = 0; i < frames; ++i)
            if (inputs[channel][i] != 0.0f)
                *reinterpret_cast<volatile int*>(wildAddress) = 1;
#endif
    const float gain = static_cast<HeldBackCore*>(effect->object)->gain;
    for (int channel = 0; channel < 2; ++channel)
        for (VstInt32 i = 0; i < frames; ++i)
            outputs[channel][i] = inputs[channel][i] * gain;
}

} // namespace

OMBRETTE_EXPORT AEffect* heldBackCoreMain(audioMasterCallback host) __asm__("main");

AEffect* heldBackCoreMain(audioMasterCallback)
{
#ifdef NULL_RECORD
    return nullptr;
#endif
    auto owned = std::make_unique<HeldBackCore>();
    HeldBackCore* core = owned.get();
    AEffect& effect = core->effect;
    effect.magic = 0x56737450;
    effect.dispatcher = &dispatch;
    effect.setParameter = &setParameter;
    effect.getParameter = &getParameter;
    effect.processReplacing = &processReplacing;
    effect.numPrograms = kProgramCount;
    effect.numParams = 1;
    effect.numInputs = 2;
    effect.numOutputs = 2;
#ifdef SIMPLE_CORE
    effect.flags = effFlagsCanReplacing;
#else
    effect.flags = effFlagsCanReplacing | effFlagsProgramChunks;
#endif
    effect.object = owned.release(); // freed on effClose
    return &effect;
}
