#include "CoreLoader.h"

#include "BoundRecords.h"
#include "CoreCall.h"
#include "CorePathRule.h"
#include "HostCallback.h"
#include "VstOpcodes.h"
#include "platform/ProcAddress.h"

#include <cstdio>
#include <cstring>

namespace corehost
{
namespace
{

constexpr std::size_t kMessageBufferSize = 256;

void showFailure(const char* text)
{
    MessageBoxA(nullptr, text, "", MB_OK);
}

enum class ModulePath
{
    found,
    notFound, // reported already
    tooLong,
};

ModulePath ownModulePath(char (&modulePath)[kPathBufferSize])
{
    char message[kMessageBufferSize] = {};
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&loadCore), &self))
    {
        std::snprintf(message, sizeof(message), "Get module failed err=%d", static_cast<int>(GetLastError()));
        showFailure(message);
        return ModulePath::notFound;
    }
    const DWORD length = GetModuleFileNameA(self, modulePath, static_cast<DWORD>(kPathBufferSize));
    // A full buffer means the path was cut: a core path built from it would be wrong.
    return length > 0 && length < kPathBufferSize ? ModulePath::found : ModulePath::tooLong;
}

} // namespace

bool loadCore(CoreBinding& binding, void* owner)
{
    char message[kMessageBufferSize] = {};
    char modulePath[kPathBufferSize] = {};
    char corePath[kPathBufferSize] = {};

    binding.coreEffect = nullptr;

    bool tooLong = false;
    switch (ownModulePath(modulePath))
    {
    case ModulePath::found:
    {
        const CoreLocation location = locateCore(modulePath, platform::kPathSeparator);
        tooLong = !location.fits;
        if (tooLong)
            break;
        std::memcpy(corePath, location.corePath.c_str(), location.corePath.size() + 1);
        if (!SetDllDirectoryA(location.dllDirectory.c_str()))
        {
            std::snprintf(message, sizeof(message), "SetDllDirectory failed err=%d",
                          static_cast<int>(GetLastError()));
            showFailure(message);
        }
        break;
    }
    case ModulePath::notFound:
        break; // the empty core path fails to load below
    case ModulePath::tooLong:
        tooLong = true;
        break;
    }

    if (tooLong)
    {
        // The core path would not fit the path buffers: refuse instead of loading a cut path.
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        binding.coreModule = nullptr;
    }
    else
    {
        binding.coreModule = LoadLibraryA(corePath);
    }
    if (binding.coreModule == nullptr)
    {
        std::snprintf(message, sizeof(message), "Cant Load %s code=%d", kCoreFileName,
                      static_cast<int>(GetLastError()));
        showFailure(message);
        return false;
    }

    auto entry = platform::procAddress<VstPluginEntry>(binding.coreModule, "main");
    if (entry == nullptr)
        entry = platform::procAddress<VstPluginEntry>(binding.coreModule, "Main");
    binding.coreEntry = entry;

    // An entry that throws returns no record.
    AEffect* effect = entry != nullptr
                          ? callCore(static_cast<AEffect*>(nullptr), [&] { return entry(&hostCallback); })
                          : nullptr;
    if (effect != nullptr && readCoreShape(*effect, binding.counts) == CoreShapeFault::none)
        binding.boundSlot = addBoundRecord(effect, owner);
    if (effect != nullptr && binding.boundSlot < 0)
    {
        // The record is the core's: a core that can still be told to close frees it.
        if (effect->dispatcher != nullptr)
            callCore([&] { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); });
        effect = nullptr;
    }

    if (effect == nullptr)
    {
        binding.counts = {};
        showFailure("Plug-in core lib failed to load.");
        return false;
    }

    __atomic_store_n(&effect->resvd1, reinterpret_cast<VstIntPtr>(owner), __ATOMIC_RELEASE);
    binding.coreEffect.store(effect);
    return true;
}

void unloadCore(CoreBinding& binding)
{
    if (AEffect* effect = binding.coreEffect.exchange(nullptr))
        callCore([&] { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); });
    // After effClose: the core may still call the host from inside it, as the instance it was.
    removeBoundRecord(binding.boundSlot);
    binding.boundSlot = -1;
    if (binding.coreModule != nullptr)
    {
        FreeLibrary(binding.coreModule);
        binding.coreModule = nullptr;
    }
    binding.coreEntry = nullptr;
}

} // namespace corehost
