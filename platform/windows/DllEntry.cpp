// The module's DLL entry: JUCE registers its window classes with the module's instance handle.
#include "platform/Win32.h"

#include <juce_core/juce_core.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        juce::Process::setCurrentModuleInstanceHandle(instance);
    return TRUE;
}
