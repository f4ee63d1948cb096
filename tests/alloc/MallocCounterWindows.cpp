// Windows: a counted library's imports of the C runtime's allocation functions (msvcrt.dll, the
// runtime this toolchain links against) and of the kernel's heap functions are redirected to
// counting versions that forward to the originals. The module and the core link their C++ runtime
// statically, so their operator new is their own and reaches malloc through these imports too.
#include "AllocationCounter.h"
#include "ImportRedirection.h"

#include <cstddef>

namespace
{

// Reads the library's export table, which import redirection leaves alone, so the result is the
// real function and a counting version never calls itself. GetModuleHandleA only finds a library
// that is already loaded. The pointers below are filled during static initialisation, so no import
// may be redirected before that has run.
template <typename Function> Function original(const char* library, const char* name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA(library), name)));
}

// Every name either runtime or the kernel allocates under; a library redirects those it imports.
const auto realMalloc = original<void*(__cdecl*)(std::size_t)>("msvcrt.dll", "malloc");
const auto realCalloc = original<void*(__cdecl*)(std::size_t, std::size_t)>("msvcrt.dll", "calloc");
const auto realRealloc = original<void*(__cdecl*)(void*, std::size_t)>("msvcrt.dll", "realloc");
const auto realStrdup = original<char*(__cdecl*)(const char*)>("msvcrt.dll", "_strdup");
const auto realWcsdup = original<wchar_t*(__cdecl*)(const wchar_t*)>("msvcrt.dll", "_wcsdup");
const auto realAlignedMalloc =
    original<void*(__cdecl*)(std::size_t, std::size_t)>("msvcrt.dll", "_aligned_malloc");
const auto realAlignedRealloc =
    original<void*(__cdecl*)(void*, std::size_t, std::size_t)>("msvcrt.dll", "_aligned_realloc");
// decltype takes the full prototype from the Windows headers, calling convention included, without
// calling anything.
const auto realHeapAlloc = original<decltype(&HeapAlloc)>("kernel32.dll", "HeapAlloc");
const auto realHeapReAlloc = original<decltype(&HeapReAlloc)>("kernel32.dll", "HeapReAlloc");
const auto realLocalAlloc = original<decltype(&LocalAlloc)>("kernel32.dll", "LocalAlloc");
const auto realLocalReAlloc = original<decltype(&LocalReAlloc)>("kernel32.dll", "LocalReAlloc");
const auto realGlobalAlloc = original<decltype(&GlobalAlloc)>("kernel32.dll", "GlobalAlloc");
const auto realGlobalReAlloc = original<decltype(&GlobalReAlloc)>("kernel32.dll", "GlobalReAlloc");
const auto realVirtualAlloc = original<decltype(&VirtualAlloc)>("kernel32.dll", "VirtualAlloc");

// The library calls this through a bare address, so signature and calling convention must equal
// those of the function replaced. The count comes before forwarding, so a request that fails is
// counted too. Blocks come from the original allocator, which is why the matching free needs no
// redirection.
void* __cdecl countedMalloc(std::size_t size)
{
    alloccount::noteAllocation();
    return realMalloc(size);
}
void* __cdecl countedCalloc(std::size_t count, std::size_t size)
{
    alloccount::noteAllocation();
    return realCalloc(count, size);
}
// Counts every call, whether the block grows in place, moves or shrinks.
void* __cdecl countedRealloc(void* block, std::size_t size)
{
    alloccount::noteAllocation();
    return realRealloc(block, size);
}
// The copy is allocated inside msvcrt.dll, out of reach of the library's malloc slot, so without
// an entry of its own it would go unseen.
char* __cdecl countedStrdup(const char* text)
{
    alloccount::noteAllocation();
    return realStrdup(text);
}
wchar_t* __cdecl countedWcsdup(const wchar_t* text)
{
    alloccount::noteAllocation();
    return realWcsdup(text);
}
void* __cdecl countedAlignedMalloc(std::size_t size, std::size_t alignment)
{
    alloccount::noteAllocation();
    return realAlignedMalloc(size, alignment);
}
void* __cdecl countedAlignedRealloc(void* block, std::size_t size, std::size_t alignment)
{
    alloccount::noteAllocation();
    return realAlignedRealloc(block, size, alignment);
}
// Sees only the library's direct calls. Heap calls that msvcrt.dll makes to serve a malloc go
// through its own imports, so one malloc is not counted twice.
LPVOID WINAPI countedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size)
{
    alloccount::noteAllocation();
    return realHeapAlloc(heap, flags, size);
}
LPVOID WINAPI countedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size)
{
    alloccount::noteAllocation();
    return realHeapReAlloc(heap, flags, block, size);
}
HLOCAL WINAPI countedLocalAlloc(UINT flags, SIZE_T size)
{
    alloccount::noteAllocation();
    return realLocalAlloc(flags, size);
}
// With LMEM_MODIFY the call changes only attributes, yet it counts as well.
HLOCAL WINAPI countedLocalReAlloc(HLOCAL block, SIZE_T size, UINT flags)
{
    alloccount::noteAllocation();
    return realLocalReAlloc(block, size, flags);
}
HGLOBAL WINAPI countedGlobalAlloc(UINT flags, SIZE_T size)
{
    alloccount::noteAllocation();
    return realGlobalAlloc(flags, size);
}
HGLOBAL WINAPI countedGlobalReAlloc(HGLOBAL block, SIZE_T size, UINT flags)
{
    alloccount::noteAllocation();
    return realGlobalReAlloc(block, size, flags);
}
// Reserving and then committing in two calls counts as two; one call with both flags counts as
// one.
LPVOID WINAPI countedVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protection)
{
    alloccount::noteAllocation();
    return realVirtualAlloc(address, size, type, protection);
}

// The function's type is lost here, so the compiler cannot notice a table row that pairs a name
// with the wrong counting version.
template <typename Function> void* address(Function function)
{
    return reinterpret_cast<void*>(function);
}

// Built on the first call and shared by later ones. Counting a further function takes a pointer to
// the original, a counting version of the same signature and a row here.
const std::vector<RedirectedImport>& allocationImports()
{
    static const std::vector<RedirectedImport> imports = {
        {"msvcrt.dll", "malloc", address(&countedMalloc)},
        {"msvcrt.dll", "calloc", address(&countedCalloc)},
        {"msvcrt.dll", "realloc", address(&countedRealloc)},
        {"msvcrt.dll", "_strdup", address(&countedStrdup)},
        {"msvcrt.dll", "_wcsdup", address(&countedWcsdup)},
        {"msvcrt.dll", "_aligned_malloc", address(&countedAlignedMalloc)},
        {"msvcrt.dll", "_aligned_realloc", address(&countedAlignedRealloc)},
        {"kernel32.dll", "HeapAlloc", address(&countedHeapAlloc)},
        {"kernel32.dll", "HeapReAlloc", address(&countedHeapReAlloc)},
        {"kernel32.dll", "LocalAlloc", address(&countedLocalAlloc)},
        {"kernel32.dll", "LocalReAlloc", address(&countedLocalReAlloc)},
        {"kernel32.dll", "GlobalAlloc", address(&countedGlobalAlloc)},
        {"kernel32.dll", "GlobalReAlloc", address(&countedGlobalReAlloc)},
        {"kernel32.dll", "VirtualAlloc", address(&countedVirtualAlloc)},
    };
    return imports;
}

} // namespace

namespace alloccount
{

bool countsMalloc()
{
    return true;
}

// Needs the handle of a loaded library, as the headers are read straight from that address. If one
// library is redirected twice, the second redirection saves the first one's replacements as
// originals, so the two must end in reverse order.
CountedLibrary::CountedLibrary(HMODULE library)
    : redirection(std::make_shared<ImportRedirection>(library, allocationImports()))
{
}

// Releasing the last reference to the redirection restores the imports, so this must happen before
// the library is unloaded.
CountedLibrary::~CountedLibrary() = default;

} // namespace alloccount
