// The reference counting of every object the host hands to the plug-in: an atomic count that the
// creator's reference starts at 1, and deletion on the last Release. Live objects are counted so
// that tests can tell whether the plug-in released all it was given.
#pragma once

#include "aax_support/acf/IACFUnknown.h"

#include <atomic>
#include <cstdint>

namespace aaxhost
{

// Host objects alive in this process.
int32_t liveHostObjects();

namespace detail
{
void countHostObject(int32_t delta);
} // namespace detail

// Interface is the most derived host interface the object implements; its base chain must start
// at IACFUnknown so that the object's table is the interface's table.
template <typename Interface> class RefCounted : public Interface
{
public:
    RefCounted() { detail::countHostObject(1); }
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() { detail::countHostObject(-1); }

    acfUInt32 AddRef() override { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    acfUInt32 Release() override
    {
        const acfUInt32 remaining = count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0)
            delete this;
        return remaining;
    }

    acfUInt32 referenceCount() const { return count.load(); }

protected:
    // Stores this object for a successful query and adds the reference the caller receives.
    acfRESULT answer(void** interfaceOut)
    {
        *interfaceOut = static_cast<IACFUnknown*>(this);
        AddRef();
        return ACF_OK;
    }
    static acfRESULT refuse(void** interfaceOut)
    {
        *interfaceOut = nullptr;
        return ACF_E_NOINTERFACE;
    }

private:
    std::atomic<acfUInt32> count{1};
};

} // namespace aaxhost
