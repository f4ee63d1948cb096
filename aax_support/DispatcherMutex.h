// The packet dispatcher's lock: a Win32 mutex plus the owning thread, so that the owner can enter
// again without waiting and only the outermost entry unlocks.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class DispatcherMutex
{
public:
    // Null when the system refuses the mutex; the dispatcher then runs unlocked.
    static std::unique_ptr<DispatcherMutex> Create();
    // Use Create: a mutex made directly may hold no system mutex.
    DispatcherMutex();
    ~DispatcherMutex();
    DispatcherMutex(const DispatcherMutex&) = delete;
    DispatcherMutex& operator=(const DispatcherMutex&) = delete;

    // True when this call waited and so owes an Unlock; false for the owning thread.
    bool Lock();
    void Unlock();

    // Holds the lock for a scope; a null mutex locks nothing.
    class ScopedLock
    {
    public:
        explicit ScopedLock(DispatcherMutex* mutex) : mMutex(mutex), mOwed(mutex != nullptr && mutex->Lock())
        {
        }
        ~ScopedLock()
        {
            if (mOwed)
            {
                mMutex->Unlock();
            }
        }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        DispatcherMutex* mMutex;
        bool mOwed;
    };

private:
    // Read by threads that do not hold the mutex, hence atomic; 0 when nobody owns it.
    std::atomic<uint32_t> mOwner{0};
    void* mHandle;
};
