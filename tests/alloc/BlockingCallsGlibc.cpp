// glibc only: the lock, sleep and I/O functions the plug-in could call, replaced by counting
// versions that forward to glibc's own entry points. The program exports them (a dynamic list in
// CMakeLists.txt), so the module and the core bind to them when they are loaded.
#include "BlockingCallCounter.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace
{

// Number of scopes open on this thread; zero means that nothing is counted.
thread_local int depth = 0;
// Grows over the thread's life and is not cleared by a new Scope, so a test compares two tallies.
thread_local blockingcalls::Tally counted;
thread_local const void* seenLocks[16];

// This program's own code (the host), from the linker's symbols.
extern "C" char __executable_start[];
extern "C" char etext[];

// The caller is a return address. One between the two linker symbols lies in the program's own
// code and is ignored; one in a shared library lies elsewhere and counts.
bool fromOutside(const void* caller)
{
    const char* address = static_cast<const char*>(caller);
    return depth > 0 && !(address >= __executable_start && address < etext);
}

void noteLock(const void* caller, const void* lock)
{
    if (!fromOutside(caller))
        return;
    ++counted.locks;
    for (std::size_t i = 0; i < counted.distinctLocks && i < 16; ++i)
        if (seenLocks[i] == lock)
            return;
    if (counted.distinctLocks < 16)
        seenLocks[counted.distinctLocks] = lock;
    // Only 16 addresses are remembered, so beyond that a lock is taken for new at each call: a
    // 17th lock taken twice brings the number to 18.
    ++counted.distinctLocks;
}

void noteOther(const void* caller)
{
    if (fromOutside(caller))
        ++counted.otherCalls;
}

} // namespace

// glibc's own implementations, under their versioned internal names.
extern "C"
{
    int realMutexLock(pthread_mutex_t*);
    int realMutexTrylock(pthread_mutex_t*);
    int realRwlockRdlock(pthread_rwlock_t*);
    int realRwlockWrlock(pthread_rwlock_t*);
    // Binding to the versioned symbols avoids the plain names, which now mean the replacements
    // below and would make each of them call itself.
    __asm__(".symver realMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
    __asm__(".symver realMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");
    __asm__(".symver realRwlockRdlock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
    __asm__(".symver realRwlockWrlock, __pthread_rwlock_wrlock@GLIBC_2.2.5");
    int __nanosleep(const struct timespec*, struct timespec*);
    int __sched_yield();
    ssize_t __read(int, void*, size_t);
    ssize_t __write(int, const void*, size_t);
    int __poll(struct pollfd*, nfds_t, int);

// Default visibility lets loaded libraries bind to these functions, and noinline keeps a real
// call, without which the return address would belong to some other function.
#define OMBRETTE_REPLACED __attribute__((visibility("default"), noinline))

    OMBRETTE_REPLACED int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept
    {
        // The return address has to be read here: inside noteLock it would point into this program
        // and the call would be ignored.
        noteLock(__builtin_return_address(0), mutex);
        return realMutexLock(mutex);
    }
    OMBRETTE_REPLACED int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept
    {
        // Noted before the attempt, so a try that fails counts as well.
        noteLock(__builtin_return_address(0), mutex);
        return realMutexTrylock(mutex);
    }
    OMBRETTE_REPLACED int pthread_rwlock_rdlock(pthread_rwlock_t* lock) noexcept
    {
        noteLock(__builtin_return_address(0), lock);
        return realRwlockRdlock(lock);
    }
    OMBRETTE_REPLACED int pthread_rwlock_wrlock(pthread_rwlock_t* lock) noexcept
    {
        noteLock(__builtin_return_address(0), lock);
        return realRwlockWrlock(lock);
    }
    OMBRETTE_REPLACED int nanosleep(const struct timespec* duration, struct timespec* remaining)
    {
        noteOther(__builtin_return_address(0));
        return __nanosleep(duration, remaining);
    }
    OMBRETTE_REPLACED int usleep(useconds_t microseconds)
    {
        noteOther(__builtin_return_address(0));
        // Splits the time so that the nanoseconds stay below one second: 1500000 microseconds
        // become 1 s and 500000000 ns.
        const struct timespec duration = {static_cast<time_t>(microseconds / 1000000),
                                          static_cast<long>(microseconds % 1000000) * 1000};
        // Goes past the replaced nanosleep, so one usleep is one counted call.
        return __nanosleep(&duration, nullptr);
    }
    OMBRETTE_REPLACED int sched_yield() noexcept
    {
        noteOther(__builtin_return_address(0));
        return __sched_yield();
    }
    OMBRETTE_REPLACED ssize_t read(int fd, void* buffer, size_t count)
    {
        noteOther(__builtin_return_address(0));
        return __read(fd, buffer, count);
    }
    OMBRETTE_REPLACED ssize_t write(int fd, const void* buffer, size_t count)
    {
        noteOther(__builtin_return_address(0));
        return __write(fd, buffer, count);
    }
    OMBRETTE_REPLACED int poll(struct pollfd* fds, nfds_t count, int timeout)
    {
        noteOther(__builtin_return_address(0));
        return __poll(fds, count, timeout);
    }
}

namespace blockingcalls
{

bool counts()
{
    return true;
}

Scope::Scope()
{
    ++depth;
}

Scope::~Scope()
{
    --depth;
}

// Nothing to redirect: libraries bind to the exported functions when they are loaded.
CountedLibrary::CountedLibrary(HMODULE) {}
CountedLibrary::~CountedLibrary() = default;

Tally tally()
{
    return counted;
}

} // namespace blockingcalls
