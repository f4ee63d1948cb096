// glibc only: the C allocation functions of the whole process, counted and passed to glibc's
// own allocator. glibc lets a program replace them this way; its internal calls come here too.
#include "AllocationCounter.h"

#include <cstddef>

extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* block, std::size_t size);
    void __libc_free(void* block);

#define OMBRETTE_EXPORTED_C __attribute__((visibility("default")))

    OMBRETTE_EXPORTED_C void* malloc(std::size_t size) noexcept
    {
        alloccount::noteAllocation();
        return __libc_malloc(size);
    }

    OMBRETTE_EXPORTED_C void* calloc(std::size_t count, std::size_t size) noexcept
    {
        alloccount::noteAllocation();
        return __libc_calloc(count, size);
    }

    OMBRETTE_EXPORTED_C void* realloc(void* block, std::size_t size) noexcept
    {
        alloccount::noteAllocation();
        return __libc_realloc(block, size);
    }

    OMBRETTE_EXPORTED_C void free(void* block) noexcept
    {
        __libc_free(block);
    }
}

namespace alloccount
{
bool countsMalloc()
{
    return true;
}

CountedLibrary::CountedLibrary(HMODULE) {}
CountedLibrary::~CountedLibrary() = default;
} // namespace alloccount
