// A number that tells the calling thread from every other live thread, read without a system call,
// an allocation or thread-local storage: safe on a host's render thread from its first block (a
// module's thread-local storage is allocated on a thread's first use of it, by glibc for a library
// loaded at run time and by MinGW's emulated TLS).
#pragma once

#include <cstdint>

#if defined(_WIN32)
#include "Win32.h"
#else
#include <pthread.h>
#endif

namespace platform
{

inline std::uintptr_t currentThreadKey() noexcept
{
#if defined(_WIN32)
    return static_cast<std::uintptr_t>(GetCurrentThreadId());
#else
    return reinterpret_cast<std::uintptr_t>(reinterpret_cast<void*>(pthread_self()));
#endif
}

} // namespace platform
