// Loads the plug-in bundle and prints what it holds: the module's exported entry points and the
// core found beside it by the module's own rule, with its parameters and programs.
#include "aax_client/MessagePump.h"
#include "core_host/CorePathRule.h"
#include "core_host/HostCallback.h"
#include "core_host/VstOpcodes.h"
#include "platform/ProcAddress.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

const char* const kEntryPoints[] = {
    "ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
    "ACFStartup",        "ACFShutdown",          "ACFGetSDKVersion",   aaxclient::kMessagePumpEntryName};

// Asks the core for one string. The buffer starts zeroed, so an opcode that writes nothing gives
// an empty string, and the last byte is zeroed again so that the copy stops inside the 1024 bytes.
std::string text(AEffect* effect, VstInt32 opcode, VstInt32 index)
{
    char buffer[1024] = {};
    effect->dispatcher(effect, opcode, index, 0, buffer, 0.0f);
    buffer[sizeof(buffer) - 1] = '\0';
    return buffer;
}

int probeCore(const std::string& modulePath)
{
    const auto location = corehost::locateCore(modulePath, platform::kPathSeparator);
    if (!location.fits)
    {
        std::fprintf(stderr, "error: the core path for %s does not fit in %zu bytes\n", modulePath.c_str(),
                     corehost::kPathBufferSize);
        return 1;
    }
    std::printf("core path: %s\nDLL directory: %s\n", location.corePath.c_str(),
                location.dllDirectory.empty() ? "(none)" : location.dllDirectory.c_str());
    // Must come before LoadLibraryA: a folder set here joins the search for the DLLs the core
    // itself depends on.
    SetDllDirectoryA(location.dllDirectory.c_str());
    HMODULE core = LoadLibraryA(location.corePath.c_str());
    if (core == nullptr)
    {
        std::fprintf(stderr, "error: cannot load the core %s (code %lu)\n", location.corePath.c_str(),
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    // Export names are case-sensitive, so both spellings are tried.
    auto entry = platform::procAddress<VstPluginEntry>(core, "main");
    if (entry == nullptr)
        entry = platform::procAddress<VstPluginEntry>(core, "Main");
    // A missing entry and an entry that returns null both end as a null effect, and both take the
    // error path below, which unloads the core.
    AEffect* effect = entry != nullptr ? entry(&corehost::hostCallback) : nullptr;
    if (effect == nullptr)
    {
        std::fprintf(stderr, "error: the core has no entry or its entry returned no record\n");
        FreeLibrary(core);
        return 1;
    }

    std::printf("core: %d parameters, %d programs, %d in / %d out, flags 0x%x, latency %d\n",
                effect->numParams, effect->numPrograms, effect->numInputs, effect->numOutputs,
                static_cast<unsigned>(effect->flags), effect->initialDelay);
    // Each text() call returns its own string, so three calls in one printf do not overwrite each
    // other.
    for (int i = 0; i < effect->numParams; ++i)
        std::printf("  parameter %d: %s = %s %s\n", i, text(effect, effGetParamName, i).c_str(),
                    text(effect, effGetParamDisplay, i).c_str(), text(effect, effGetParamLabel, i).c_str());
    // effGetProgramName takes no program number here and answers for the selected one, so the loop
    // must select each in turn; the selection found now is put back afterwards.
    const auto current = effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f);
    for (int p = 0; p < effect->numPrograms; ++p)
    {
        effect->dispatcher(effect, effSetProgram, 0, p, nullptr, 0.0f);
        std::printf("  program %d: %s\n", p, text(effect, effGetProgramName, 0).c_str());
    }
    effect->dispatcher(effect, effSetProgram, 0, current, nullptr, 0.0f);
    // effClose goes first because the dispatcher's code lies in the core; after FreeLibrary
    // neither it nor the effect may be used.
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    FreeLibrary(core);
    return 0;
}

} // namespace

// Exits with 2 for a wrong argument count, 1 when loading the module or probing its core fails,
// and 0 otherwise. A missing entry point is only printed and does not change the exit code.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <path of LKH Ombrette.aaxplugin module>\n", argv[0]);
        return 2;
    }
    // The system sees its module by its full path, as a host loads it.
    const std::string modulePath = std::filesystem::absolute(argv[1]).make_preferred().string();
    HMODULE module = LoadLibraryA(modulePath.c_str());
    if (module == nullptr)
    {
        std::fprintf(stderr, "error: cannot load the module %s (code %lu)\n", modulePath.c_str(),
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    std::printf("module: %s\n", modulePath.c_str());
    for (const char* name : kEntryPoints)
        std::printf("  %-22s %s\n", name, GetProcAddress(module, name) != nullptr ? "exported" : "missing");
    const int result = probeCore(modulePath);
    FreeLibrary(module);
    return result;
}
