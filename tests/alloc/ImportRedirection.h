// Windows only: points a loaded library's imports of named functions at replacements, and puts the
// original addresses back when it goes. Only that library's own calls through its import table
// are redirected; the rest of the process keeps calling the originals.
#pragma once

#include "platform/Win32.h"

#include <vector>

struct RedirectedImport
{
    const char* library;  // as the import table names it, compared without case ("msvcrt.dll")
    const char* function; // imported by name
    void* replacement;
};

class ImportRedirection
{
public:
    ImportRedirection(HMODULE module, const std::vector<RedirectedImport>& imports);
    ~ImportRedirection();
    ImportRedirection(const ImportRedirection&) = delete;
    ImportRedirection& operator=(const ImportRedirection&) = delete;

private:
    struct Slot
    {
        void** address;
        void* original;
    };
    std::vector<Slot> slots;
};
