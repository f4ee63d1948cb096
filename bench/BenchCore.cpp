/*
 * Loads the core library that lies in the running program's folder and hands it this object's
 * script. A step that fails leaves its reason in problem and ends the setup, and the destructor
 * undoes the steps that were done.
 */
#include "BenchCore.h"

#include "platform/ProcAddress.h"

BenchCore::BenchCore()
{
    char path[4096] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string corePath(path, length);
    corePath = corePath.substr(0, corePath.rfind(platform::kPathSeparator) + 1) + "LKH Ombrette.dll";
    library = LoadLibraryA(corePath.c_str());
    if (library == nullptr)
    {
        problem = "cannot load the test core " + corePath;
        return;
    }
    auto controlProc = platform::procAddress<TestCoreControlProc>(library, kTestCoreControlName);
    if (controlProc == nullptr)
    {
        problem = corePath + " is not the test core";
        return;
    }
    control = controlProc();
    control->script = &script;
}

BenchCore::~BenchCore()
{
    // The control was obtained from the library, so the script is detached before the library is
    // released.
    if (control != nullptr)
        control->script = nullptr;
    if (library != nullptr)
        FreeLibrary(library);
}
