/*
 * Counts the references to a plug-in object and destroys it when the last one goes. Calls on the
 * private unknown land in the owner's virtual internal operations, so a derived object can extend
 * them. The count starts at 0, and the first successful query or AddRef makes it 1.
 */
#include "aax_support/CACFUnknown.h"

std::atomic<int32_t> acf::activeObjectCount{0};

acfRESULT CACFUnknown::PrivateUnknown::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    return mOwner->InternalQueryInterface(iid, interfaceOut);
}

acfUInt32 CACFUnknown::PrivateUnknown::AddRef()
{
    return mOwner->InternalAddRef();
}

acfUInt32 CACFUnknown::PrivateUnknown::Release()
{
    return mOwner->InternalRelease();
}

// Only the address of mPrivateUnknown is taken here, which is valid before that member is
// constructed.
CACFUnknown::CACFUnknown() : mControllingUnknown(&mPrivateUnknown), mPrivateUnknown(this)
{
    ++acf::activeObjectCount;
}

CACFUnknown::~CACFUnknown()
{
    --acf::activeObjectCount;
}

void CACFUnknown::DeleteThis()
{
    // Host-visible objects are created with new by their factories and die here.
    delete this;
}

acfRESULT CACFUnknown::InternalQueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
    {
        return ACF_E_POINTER;
    }
    if (iid == IID_IACFUnknown)
    {
        // Converted to the interface type before it becomes a void pointer, so the caller can cast
        // it back to IACFUnknown.
        IACFUnknown* answer = &mPrivateUnknown;
        *interfaceOut = answer;
        answer->AddRef();
        return ACF_OK;
    }
    *interfaceOut = nullptr;
    return ACF_E_NOINTERFACE;
}

acfUInt32 CACFUnknown::InternalAddRef()
{
    return ++mReferenceCount;
}

acfUInt32 CACFUnknown::InternalRelease()
{
    // Kept in a local because the member is gone once DeleteThis has run.
    const acfUInt32 count = --mReferenceCount;
    if (count == 0)
    {
        FinalRelease();
        DeleteThis();
    }
    return count;
}
