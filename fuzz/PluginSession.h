// The stand-in host with the plug-in loaded from the bundle staged beside the fuzzer (the built
// module over the test core), started and registered once for the whole run, as a host keeps a
// plug-in loaded while it makes and drops instances.
#pragma once

#include "cores/test/TestCoreControl.h"
#include "host/Host.h"

namespace fuzzsupport
{

class PluginSession
{
public:
    static PluginSession& get();

    aaxhost::Host host;
    TestCoreControl* core = nullptr;
    // The component (layout) of the instances the fuzzers make: 0 to this minus one.
    std::size_t components = 0;

    // The host's main thread dispatching what the plug-in queued (JUCE's messages and timers).
    void pumpMessages();

private:
    PluginSession();
};

} // namespace fuzzsupport
