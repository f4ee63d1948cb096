// A loaded plug-in module and its seven ACF entry points. Loading succeeds when the module
// loads; entry points it does not export stay null and are listed, so that each step that
// needs one can say so.
#pragma once

#include "Status.h"
#include "aax_support/acf/ACFEntryPoints.h"
#include "platform/ProcAddress.h"

#include <string>
#include <vector>

namespace aaxhost
{

struct EntryPoints
{
    ACFRegisterPluginProc registerPlugin = nullptr;
    ACFRegisterComponentProc registerComponent = nullptr;
    ACFGetClassFactoryProc getClassFactory = nullptr;
    ACFCanUnloadNowProc canUnloadNow = nullptr;
    ACFStartupProc startup = nullptr;
    ACFShutdownProc shutdown = nullptr;
    ACFGetSDKVersionProc getSDKVersion = nullptr;
};

class Bundle
{
public:
    Bundle() = default;
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;
    ~Bundle();

    // Loads the module by its absolute path (a relative path is taken from the current folder).
    Status load(const std::string& modulePath);
    bool isLoaded() const { return module != nullptr; }
    // FreeLibrary.
    void unload();
    // Forgets the module without freeing it, for a module that refused to be unloaded.
    void abandon();

    const std::string& path() const { return modulePath; }
    const EntryPoints& entryPoints() const { return entries; }
    const std::vector<std::string>& missingEntryPoints() const { return missing; }

    // Any other export, converted to the caller's function type (null when not exported).
    template <typename Function> Function symbol(const char* name) const
    {
        return module != nullptr ? platform::procAddress<Function>(module, name) : nullptr;
    }

private:
    template <typename Function> void resolve(Function& entry, const char* name);

    HMODULE module = nullptr;
    std::string modulePath;
    EntryPoints entries;
    std::vector<std::string> missing;
};

} // namespace aaxhost
