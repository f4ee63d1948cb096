/*
 * Walks the import directory of a module already mapped in memory, library by library and function
 * by function, and overwrites the address slots that match a requested pair of names. Each slot
 * changed is kept with its former content, which the destructor writes back. The module must stay
 * loaded for the whole life of the object, since both steps write into its image.
 */
#include "ImportRedirection.h"

#include <cstring>

namespace
{

// On false the slot is untouched, and the constructor then records nothing to restore.
bool writeSlot(void** slot, void* value)
{
    // Import tables may lie in read-only pages once the loader has bound them.
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &previous))
        return false;
    *slot = value;
    // VirtualProtect fails without a place for the old protection, so the variable is reused for
    // it.
    VirtualProtect(slot, sizeof(void*), previous, &previous);
    return true;
}

} // namespace

ImportRedirection::ImportRedirection(HMODULE module, const std::vector<RedirectedImport>& imports)
{
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return;
    for (auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         descriptor->Name != 0; ++descriptor)
    {
        const char* library = reinterpret_cast<const char*>(base + descriptor->Name);
        // The names stay in the lookup table; the loader overwrote the import table with addresses.
        const DWORD lookup =
            descriptor->OriginalFirstThunk != 0 ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + lookup);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses)
        {
            // An ordinal import holds a number here, not the offset of a name. Skipping still
            // advances both pointers, which must stay in step.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const char* function = reinterpret_cast<const char*>(byName->Name);
            for (const RedirectedImport& import : imports)
            {
                if (_stricmp(library, import.library) != 0 || std::strcmp(function, import.function) != 0)
                    continue;
                auto** slot = reinterpret_cast<void**>(&addresses->u1.Function);
                void* original = *slot;
                if (writeSlot(slot, import.replacement))
                    slots.push_back({slot, original});
                // The first matching request wins; a later duplicate is ignored.
                break;
            }
        }
    }
}

ImportRedirection::~ImportRedirection()
{
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot)
        writeSlot(slot->address, slot->original);
}
