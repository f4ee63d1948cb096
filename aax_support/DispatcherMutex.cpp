/*
 * Pairs a Win32 mutex with the owner's thread id, so that a nested Lock on the same thread returns
 * false at once and owes no Unlock.
 */
#include "aax_support/DispatcherMutex.h"

#include "platform/Win32.h"

std::unique_ptr<DispatcherMutex> DispatcherMutex::Create()
{
    auto mutex = std::make_unique<DispatcherMutex>();
    if (mutex->mHandle == nullptr)
    {
        return nullptr;
    }
    return mutex;
}

DispatcherMutex::DispatcherMutex() : mHandle(CreateMutexA(nullptr, FALSE, nullptr)) {}

DispatcherMutex::~DispatcherMutex()
{
    if (mHandle != nullptr)
    {
        CloseHandle(static_cast<HANDLE>(mHandle));
    }
}

bool DispatcherMutex::Lock()
{
    const uint32_t self = static_cast<uint32_t>(GetCurrentThreadId());
    // Only a thread itself stores its own id, so a match is reliable even though the mutex is not
    // held yet.
    if (mOwner.load() == self)
    {
        return false;
    }
    // The answer is not examined: the wait has no time limit.
    WaitForSingleObject(static_cast<HANDLE>(mHandle), INFINITE);
    mOwner.store(self);
    return true;
}

void DispatcherMutex::Unlock()
{
    if (mOwner.load() == static_cast<uint32_t>(GetCurrentThreadId()))
    {
        // Cleared before the release: afterwards another thread may already have stored its id,
        // which this would wipe out.
        mOwner.store(0);
        ReleaseMutex(static_cast<HANDLE>(mHandle));
    }
}
