/*
 * Loads a plug-in DLL, looks up its ACF entry points and lets go of it again. A successful load
 * fills the entry table and the list of names not found, and both stand until unload or abandon
 * resets them. Until then a second load is refused.
 */
#include "Bundle.h"

#include <filesystem>

namespace aaxhost
{

Bundle::~Bundle()
{
    unload();
}

template <typename Function> void Bundle::resolve(Function& entry, const char* name)
{
    entry = platform::procAddress<Function>(module, name);
    if (entry == nullptr)
        missing.emplace_back(name);
}

Status Bundle::load(const std::string& path)
{
    if (module != nullptr)
        return Status::failure("a module is already loaded: " + modulePath);
    std::error_code error;
    // The module sees itself by its full path, as a host loads it.
    const auto absolute = std::filesystem::absolute(path, error);
    modulePath = error ? path : absolute.lexically_normal().make_preferred().string();
    module = LoadLibraryA(modulePath.c_str());
    if (module == nullptr)
    {
        // Read the error code at once, because building the message below may make system calls
        // that overwrite it.
        const DWORD code = GetLastError();
        return Status::failure("cannot load the module " + modulePath + " (error " + std::to_string(code) +
                                   ")",
                               static_cast<int32_t>(code));
    }
    missing.clear();
    resolve(entries.registerPlugin, acfentry::kRegisterPlugin);
    resolve(entries.registerComponent, acfentry::kRegisterComponent);
    resolve(entries.getClassFactory, acfentry::kGetClassFactory);
    resolve(entries.canUnloadNow, acfentry::kCanUnloadNow);
    resolve(entries.startup, acfentry::kStartup);
    resolve(entries.shutdown, acfentry::kShutdown);
    resolve(entries.getSDKVersion, acfentry::kGetSDKVersion);
    return Status::ok();
}

void Bundle::unload()
{
    // After abandon the handle is null, so neither a later unload nor the destructor frees the
    // module.
    if (module != nullptr)
        FreeLibrary(module);
    abandon();
}

void Bundle::abandon()
{
    module = nullptr;
    // The entry pointers lead into the module, so they go with the handle; modulePath stays
    // readable.
    entries = {};
    missing.clear();
}

} // namespace aaxhost
