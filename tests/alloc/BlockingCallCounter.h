// Counts the calls that can block or enter the kernel — mutex and read-write locks, sleeps,
// yields, reads and writes — made on the counting thread by code outside this program: the
// plug-in module, its core and the libraries they call. The host's own locks, compiled into this
// program, are left out. glibc builds without sanitizers only.
#pragma once

#include <cstddef>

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

struct Tally
{
    std::size_t locks = 0;         // mutex, read-write and spin locks taken (or tried)
    std::size_t otherCalls = 0;    // sleeps, yields, polls, reads, writes
    std::size_t distinctLocks = 0; // different lock objects among `locks` (up to 16 told apart)
};

// What this thread counted so far, over all its scopes.
Tally tally();

} // namespace blockingcalls
