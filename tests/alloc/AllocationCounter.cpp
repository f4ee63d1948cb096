// The replaced global operator new and delete (portable), and the counting they feed.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace alloccount
{
namespace
{

// One running total for all threads, never reset; a Scope works with the difference from its own
// start. The addition is atomic because scopes may be open on several threads, and relaxed order
// is enough since no other data is published through it.
std::atomic<std::size_t> total{0};
// Only the thread that opened a Scope counts: JUCE's own threads allocate whenever they like.
thread_local int countingDepth = 0;

} // namespace

void noteAllocation() noexcept
{
    // Outside any Scope an allocation costs one thread-local read and leaves the total alone.
    if (countingDepth > 0)
        total.fetch_add(1, std::memory_order_relaxed);
}

Scope::Scope() : start(total.load())
{
    // A depth instead of a flag lets scopes nest: when an inner one closes, the outer one goes on
    // counting.
    ++countingDepth;
}

Scope::~Scope()
{
    --countingDepth;
}

std::size_t Scope::count() const
{
    // Reads without stopping, so a test can ask several times within one scope.
    return total.load() - start;
}

} // namespace alloccount

namespace
{

void* allocate(std::size_t size)
{
    alloccount::noteAllocation();
    // malloc(0) may return null, while operator new must return a usable pointer, so an empty
    // request asks for one byte and null means failure only.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    alloccount::noteAllocation();
    const auto align = static_cast<std::size_t>(alignment);
    // Room for the alignment and the original pointer, kept just below the aligned block.
    void* raw = std::malloc(size + align + sizeof(void*));
    if (raw == nullptr)
        throw std::bad_alloc();
    const auto base = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    // Rounds up to the next multiple, which needs a power of two. With raw 0x1010, align 32 and
    // 8-byte pointers, base is 0x1018 and aligned is (0x1018 + 31) & ~31 = 0x1020.
    const auto aligned = (base + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
    // The slot just below the block cannot lie before raw, since base already skipped one pointer:
    // in the example it is 0x1018.
    reinterpret_cast<void**>(aligned)[-1] = raw;
    return reinterpret_cast<void*>(aligned);
}

void releaseAligned(void* block) noexcept
{
    // Deleting null is legal, and there is no stored pointer to read below it.
    if (block != nullptr)
        std::free(static_cast<void**>(block)[-1]);
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms report failure as null, so the bad_alloc of allocate must not leave this
    // noexcept function.
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

// The aligned forms need their own release: the pointer handed out is not the one malloc returned,
// so free would not accept it.
void operator delete(void* block, std::align_val_t) noexcept
{
    releaseAligned(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    releaseAligned(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    releaseAligned(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    releaseAligned(block);
}
