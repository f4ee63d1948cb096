// Counts the calls that can block or enter the kernel — mutex and read-write locks, sleeps,
// yields, waits, reads and writes — made on the counting thread by code outside this program: the
// plug-in module, its core and the libraries they call. The host's own locks, compiled into this
// program, are left out. glibc builds without sanitizers, and Windows (the calls that a
// CountedLibrary imports; see BlockingCallsWindows.cpp for what that cannot see).
#pragma once

#include "platform/Win32.h"

#include <cstddef>
#include <memory>

namespace blockingcalls
{

// False where the functions are not replaced (then every count stays 0).
bool counts();

// Counts from construction to destruction, on the constructing thread only.
class Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// While it lives, the calls of a library loaded at run time are counted. glibc's replaced functions
// see every library already; on Windows the library's imports of them are redirected.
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

struct Tally
{
    std::size_t locks = 0;         // mutex, read-write, spin locks, critical sections taken (or tried)
    std::size_t otherCalls = 0;    // sleeps, yields, waits, polls, reads, writes
    std::size_t distinctLocks = 0; // different lock objects among `locks` (up to 16 told apart)
};

// What this thread counted so far, over all its scopes.
Tally tally();

} // namespace blockingcalls
