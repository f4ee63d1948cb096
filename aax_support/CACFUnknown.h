// The reference-counting part of every plug-in object the host holds. The host-facing interface
// of such an object forwards QueryInterface, AddRef and Release to the controlling unknown, which
// is the object's own PrivateUnknown (objects are never aggregated here).
#pragma once

#include "aax_support/acf/IACFUnknown.h"

#include <atomic>
#include <cstdint>

namespace acf
{
// Live CACFUnknown parts in the process; the module may be unloaded only when it is 0.
extern std::atomic<int32_t> activeObjectCount;
} // namespace acf

class CACFUnknown
{
public:
    // Answers for the object through three slots of its own, landing in the internal operations.
    class PrivateUnknown : public IACFUnknown
    {
    public:
        explicit PrivateUnknown(CACFUnknown* owner) : mOwner(owner) {}
        PrivateUnknown(const PrivateUnknown&) = delete;
        PrivateUnknown& operator=(const PrivateUnknown&) = delete;

        acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
        acfUInt32 AddRef() override;
        acfUInt32 Release() override;

    private:
        CACFUnknown* mOwner;
    };

    CACFUnknown();
    virtual ~CACFUnknown();
    CACFUnknown(const CACFUnknown&) = delete;
    CACFUnknown& operator=(const CACFUnknown&) = delete;

    // Takes no part in the object's life; kept for the table's shape.
    virtual acfRESULT FinalConstruct() { return ACF_OK; }
    // Runs once, right before the last Release destroys the object.
    virtual void FinalRelease() {}
    virtual void DeleteThis();
    // Answers IACFUnknown with the private unknown; derived objects answer their own IDs first.
    virtual acfRESULT InternalQueryInterface(const acfIID& iid, void** interfaceOut);
    virtual acfUInt32 InternalAddRef();
    virtual acfUInt32 InternalRelease();

    IACFUnknown* ControllingUnknown() const { return mControllingUnknown; }

private:
    std::atomic<acfUInt32> mReferenceCount{0};
    IACFUnknown* mControllingUnknown;
    PrivateUnknown mPrivateUnknown;
};
