// Counts the heap allocations the calling thread makes while counting is on: every operator new
// everywhere, and outside sanitizer builds every malloc, calloc and realloc too (on Windows those
// that the libraries named by a CountedLibrary make, in the render-thread test).
#pragma once

#include "platform/Win32.h"

#include <cstddef>
#include <memory>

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

// While it lives, the C allocation and heap calls that a library loaded at run time makes are
// counted too. glibc's replaced functions see every library already; on Windows the library's
// imports of them are redirected to counting versions.
class CountedLibrary
{
public:
    explicit CountedLibrary(HMODULE library);
    ~CountedLibrary();
    CountedLibrary(const CountedLibrary&) = delete;
    CountedLibrary& operator=(const CountedLibrary&) = delete;

private:
    std::shared_ptr<void> redirection; // undone when released
};

// Called by the replaced allocation functions.
void noteAllocation() noexcept;

} // namespace alloccount
