// Finding, loading and binding the core library, and releasing it again.
#pragma once

#include "CoreShape.h"
#include "VstRecords.h"
#include "platform/Win32.h"

#include <atomic>

namespace corehost
{

// The binding a processor holds: the library, its entry and the record the entry returned.
struct CoreBinding
{
    HMODULE coreModule = nullptr;
    VstPluginEntry coreEntry = nullptr;
    // Owned by the core, freed by it on effClose. Atomic: the core's threads read it through the
    // processor while the processor's destruction clears it.
    std::atomic<AEffect*> coreEffect{nullptr};
    // The record's counts as they stood at binding: what the processor sizes its tables by.
    CoreCounts counts;
    // Where the host callback finds the record's processor (BoundRecords.h).
    int boundSlot = -1;
};

// Loads the core beside (or under the plug-ins folder of) the module that holds this code, calls
// its entry with the host callback and writes `owner` into resvd1 of the record. A record without
// one of the functions the plug-in calls, or with counts beyond the limits of CoreShape.h, is
// refused like an entry that returns none (and closed again). Every failure is shown in a message
// box; true when a record is bound.
bool loadCore(CoreBinding& binding, void* owner);

// Sends effClose through the bound record (clearing it first) and frees the library when it was loaded.
void unloadCore(CoreBinding& binding);

} // namespace corehost
