// What tests and the tool may observe of the platform layer: the message boxes shown so far (on
// Windows answered by a watcher thread, as a user would), and (where the platform is our own
// stand-in) a one-shot failure of a named call.
#pragma once

#include <string>
#include <vector>

namespace platform
{

struct MessageBoxRecord
{
    std::string text;
    std::string caption;
    unsigned int type = 0;
    bool hadOwner = false;
};

// Takes and clears the boxes recorded in this process, oldest first.
std::vector<MessageBoxRecord> takeMessageBoxes();

enum class InjectableCall
{
    GetModuleHandleExA,
    SetDllDirectoryA,
    LoadLibraryA,
};

// True where the next call of `call` can be made to fail (the stand-in layer only).
bool canInjectFailures();
// True where a module may lie in a folder whose path is longer than the loader's buffers.
bool allowsLongModulePaths();
// The next call of `call` fails with `errorCode` as its GetLastError value.
void injectFailure(InjectableCall call, unsigned long errorCode);

} // namespace platform
