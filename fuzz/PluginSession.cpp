/*
 * Builds the one plug-in session that its callers share, on the first call to get(). The
 * constructor goes through load, start-up and registration in that order, and hands any failing
 * step to setupFailed. The component count is read last, from the description that must by then
 * exist.
 */
#include "PluginSession.h"

#include "FuzzSupport.h"

#include <cstdint>

namespace fuzzsupport
{

PluginSession& PluginSession::get()
{
    // Never destroyed: libFuzzer ends the process without unwinding the plug-in's state.
    static PluginSession* session = new PluginSession();
    return *session;
}

PluginSession::PluginSession()
{
    const std::string bundle = programFolder() + "/Plug-Ins/LKH Ombrette.aaxplugin/Contents/x86_64-linux";
    core = &testCoreControl(bundle + "/LKH Ombrette.dll");
    const std::string module = bundle + "/LKH Ombrette.aaxplugin";
    pinLibrary(module);
    if (const aaxhost::Status s = host.load(module); !s)
        setupFailed(s.message());
    if (const aaxhost::Status s = host.startUp(); !s)
        setupFailed(s.message());
    if (const aaxhost::Status s = host.registerPlugin(); !s)
        setupFailed(s.message());
    if (host.description() == nullptr || host.description()->effects.empty())
        setupFailed("the plug-in described no effect");
    components = host.description()->effects[0].effect->components.size();
}

void PluginSession::pumpMessages()
{
    using Pump = std::int32_t (*)();
    // The export is looked up by name on each call; without it, pumping does nothing.
    if (auto pump = host.bundle().symbol<Pump>("OmbrettePumpMessages"))
        pump();
}

} // namespace fuzzsupport
