// The host-call fuzzer: sequences of host calls (HostCallSequence.cpp) to one instance of the
// plug-in over the well-behaved test core, whose host callback the sequences also call as the
// core would.
#include "FuzzSupport.h"
#include "HostCallSequence.h"
#include "PluginSession.h"

#include "core_host/VstOpcodes.h"

#include <cstddef>
#include <cstdint>

namespace
{

// Keeps the host callback and the live record of the core, so the fuzzer can call the host as
// the core would.
class CoreSide : public TestCoreScript
{
public:
    audioMasterCallback host = nullptr;
    AEffect* effect = nullptr;

    void onEntry(audioMasterCallback callback) override { host = callback; }
    void onCall(const TestCoreCall& call) override
    {
        if (call.kind == TestCoreCall::entry)
            effect = call.effect;
        if (call.kind == TestCoreCall::dispatcher && call.opcode == effClose && call.effect == effect)
            effect = nullptr;
    }
};

CoreSide core;

const hostcalls::CoreAccess access{[] { return core.host; }, [] { return core.effect; }};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::PluginSession::get().core->script = &core;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size)
{
    fuzzsupport::ByteReader in(input, size);
    hostcalls::runSequence(in, access);
    return 0;
}
