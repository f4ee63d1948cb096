// Counts the heap allocations the calling thread makes while counting is on: every operator new
// everywhere, and on Linux (outside sanitizer builds) every malloc, calloc and realloc too.
#pragma once

#include <cstddef>

namespace alloccount
{

// True when the C allocation functions are counted as well as operator new.
bool countsMalloc();

// Counts from construction to destruction, on the constructing thread only.
class Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    std::size_t count() const;

private:
    std::size_t start;
};

// Called by the replaced allocation functions.
void noteAllocation() noexcept;

} // namespace alloccount
