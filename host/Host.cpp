/*
 * Drives a plug-in module through load, start-up, registration, instances and shutdown, and checks
 * at each stage that the one before was reached. The module's code must stay in memory while its
 * objects live, so instances and the definition are released before the unload question is asked,
 * and a non-zero answer keeps the module loaded. Plug-in failures come back as Status values that
 * name the entry point.
 */
#include "Host.h"

#include <algorithm>

namespace aaxhost
{

namespace
{
Status missingEntry(const char* name)
{
    return Status::failure(std::string("the module does not export ") + name);
}
} // namespace

Host::Host(const HostOptions& options) : unknown(ComPtr<HostUnknown>::adopt(new HostUnknown()))
{
    // The factory shares the registry and the log with the host, so what it records can be read
    // from here.
    if (options.componentFactory)
        unknown->offer(IID_IACFComponentFactory, ComPtr<IACFUnknown>::adopt(new ComponentFactory(
                                                     options.factory, registry, servicesLog)));
}

Host::~Host()
{
    shutDown();
    // Comes after the shutdown, since the module is handed this unknown in its last calls and may
    // still query it.
    unknown->clear();
}

Status Host::load(const std::string& modulePath)
{
    return module.load(modulePath);
}

Status Host::startUp()
{
    if (!module.isLoaded())
        return Status::failure("no module is loaded");
    if (module.entryPoints().startup == nullptr)
        return missingEntry(acfentry::kStartup);
    const Status status = Status::fromResult("ACFStartup", module.entryPoints().startup(unknown.get()));
    // A refused start-up still gets its shutdown.
    started = true;
    return status;
}

Status Host::registerPlugin()
{
    if (!started)
        return Status::failure("the module was not started up");
    if (module.entryPoints().registerPlugin == nullptr)
        return missingEntry(acfentry::kRegisterPlugin);
    IACFUnknown* returned = nullptr;
    const acfRESULT result = module.entryPoints().registerPlugin(unknown.get(), &returned);
    // The definition's reference is the host's, whatever the result.
    auto candidate = ComPtr<IACFUnknown>::adopt(returned);
    if (result != ACF_OK)
        return Status::fromResult("ACFRegisterPlugin", result);
    if (!candidate)
        return Status::failure("ACFRegisterPlugin succeeded but gave no plug-in definition");
    // Finds the record behind the returned pointer; an object this host did not make has none, so
    // its contents could not be read.
    auto record = registry->collection(candidate.get());
    if (record == nullptr)
        return Status::failure("the plug-in definition is not a collection this host made");
    // Stored only after all checks, so a failed registration leaves an earlier definition and
    // description untouched.
    definition = std::move(candidate);
    describedCollection = std::move(record);
    return Status::ok();
}

Status Host::createInstance(Instance*& instance, const InstanceOptions& options)
{
    instance = nullptr;
    if (!module.isLoaded() || !started)
        return Status::failure("the module is not loaded and started");
    if (describedCollection == nullptr)
        return Status::failure("no plug-in is registered");
    // Indexes count from 0: with 2 effects registered, 0 and 1 are valid and 2 is refused.
    if (options.effect >= describedCollection->effects.size())
        return Status::failure("the plug-in registered " +
                               std::to_string(describedCollection->effects.size()) +
                               " effects; there is no effect " + std::to_string(options.effect));
    std::unique_ptr<Instance> created;
    if (const Status s =
            Instance::create(describedCollection->effects[options.effect].effect, options, created);
        !s)
        return s;
    instance = created.get();
    // Moving the unique_ptr does not move the instance, so the pointer given to the caller stays
    // valid.
    liveInstances.push_back(std::move(created));
    return Status::ok();
}

void Host::destroyInstance(Instance* instance)
{
    // Compares addresses without dereferencing the argument, so null or a pointer no longer in the
    // list is simply ignored.
    const auto it = std::find_if(liveInstances.begin(), liveInstances.end(),
                                 [&](const auto& owned) { return owned.get() == instance; });
    if (it == liveInstances.end())
        return;
    // Out of the list first: the destruction calls into the plug-in.
    std::unique_ptr<Instance> dying = std::move(*it);
    liveInstances.erase(it);
}

Status Host::idle()
{
    Status first;
    // A failure does not stop the loop. If the second and third of three instances fail, all three
    // are idled and the second's failure is returned.
    for (const auto& instance : liveInstances)
        if (const Status s = instance->idle(); !s && first)
            first = s;
    return first;
}

Status Host::shutDown()
{
    // Newest first; destroyInstance takes one entry out of the list per pass, which ends the loop.
    while (!liveInstances.empty())
        destroyInstance(liveInstances.back().get());
    // The host's own reference must be gone before the unload question, or the module could count
    // the definition as a live object.
    definition.reset();
    // Makes a repeated shutdown harmless, as when the destructor follows an explicit call; the
    // last unload answer is then kept.
    if (!module.isLoaded())
        return Status::ok();

    Status status;
    lastUnloadAnswer = 0;
    if (started)
    {
        // Without this export the answer stays 0, and the module is unloaded.
        if (module.entryPoints().canUnloadNow != nullptr)
            lastUnloadAnswer = module.entryPoints().canUnloadNow(unknown.get());
        if (module.entryPoints().shutdown != nullptr)
            status = Status::fromResult("ACFShutdown", module.entryPoints().shutdown(unknown.get()));
        // Cleared even if ACFShutdown failed, so the entry point is not called twice for one
        // start-up.
        started = false;
    }
    if (lastUnloadAnswer != 0)
    {
        // Objects of the module are still alive: its code must stay.
        module.abandon();
        return Status::failure("ACFCanUnloadNow reported " + std::to_string(lastUnloadAnswer) +
                                   " live objects; the module stays loaded",
                               lastUnloadAnswer);
    }
    module.unload();
    return status;
}

Status Host::sdkVersion(uint64_t& version) const
{
    // Zeroed first, so a missing export leaves 0 rather than the caller's old value.
    version = 0;
    if (module.entryPoints().getSDKVersion == nullptr)
        return missingEntry(acfentry::kGetSDKVersion);
    return Status::fromResult("ACFGetSDKVersion", module.entryPoints().getSDKVersion(&version));
}

} // namespace aaxhost
