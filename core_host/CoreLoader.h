// Finding, loading and binding the core library, and releasing it again.
#pragma once

#include "VstRecords.h"
#include "platform/Win32.h"

namespace corehost
{

// The binding a processor holds: the library, its entry and the record the entry returned.
struct CoreBinding
{
    HMODULE coreModule = nullptr;
    VstPluginEntry coreEntry = nullptr;
    AEffect* coreEffect = nullptr; // owned by the core, freed by it on effClose
};

// Loads the core beside (or under the plug-ins folder of) the module that holds this code, calls
// its entry with the host callback and writes `owner` into resvd1 of the record. Every failure is
// shown in a message box; true when a record is bound.
bool loadCore(CoreBinding& binding, void* owner);

// Sends effClose through the bound record (clearing it first) and frees the library when it was loaded.
void unloadCore(CoreBinding& binding);

} // namespace corehost
