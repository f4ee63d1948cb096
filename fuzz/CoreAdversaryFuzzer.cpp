// The core as the adversary: each input first scripts how the test core misbehaves (which calls it
// reports parameter changes from, whether a thread of its own reports all along, linked
// parameters, the counts and values it answers, the pointers it leaves null, its editor
// rectangle and chunk size; HostileBehaviourBytes.h), then drives one instance through a
// host-call sequence (HostCallSequence.h). Whatever the core does, every host call returns and
// no sanitizer speaks.
#include "FuzzSupport.h"
#include "HostCallSequence.h"
#include "HostileBehaviourBytes.h"
#include "PluginSession.h"

#include <cstddef>
#include <cstdint>

namespace
{

HostileScript& script()
{
    // Never destroyed: libFuzzer ends the process without unwinding, and a core's thread may run.
    static HostileScript* adversary = new HostileScript();
    return *adversary;
}

const hostcalls::CoreAccess access{[] { return script().host(); }, [] { return script().effect(); }};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::PluginSession::get().core->script = &script();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size)
{
    fuzzsupport::ByteReader in(input, size);
    script().how = adversary::readBehaviour(in);
    hostcalls::runSequence(in, access);
    // The core's thread ends with its record; one the plug-in refused is stopped here.
    script().stopThread();
    return 0;
}
