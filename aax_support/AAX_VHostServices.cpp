/*
 * Obtains one services object from the host's component factory at construction and forwards
 * assertion failures and trace messages to it. The pointer stays null when the host has no factory
 * or creates nothing, and both calls then answer AAX_ERROR_NULL_OBJECT.
 */
#include "aax_support/AAX_VHostServices.h"

#include "aax_support/HostObjectCreation.h"

// The created object arrives with its reference already taken, so no AddRef follows; the
// destructor's Release balances it.
AAX_VHostServices::AAX_VHostServices(IACFUnknown* hostUnknown)
    : mHostServices(static_cast<AAX_IACFHostServices*>(
          acf::createHostObject(hostUnknown, AAXCompatibleID_ACFHostServices, IID_IAAXHostServices)
              .interface))
{
}

AAX_VHostServices::~AAX_VHostServices()
{
    if (mHostServices != nullptr)
    {
        mHostServices->Release();
        mHostServices = nullptr;
    }
}

AAX_Result AAX_VHostServices::HandleAssertFailure(const char* file, int32_t line, const char* note) const
{
    if (mHostServices == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    return mHostServices->HandleAssertFailure(file, line, note);
}

AAX_Result AAX_VHostServices::Trace(int32_t priority, const char* message) const
{
    if (mHostServices == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    return mHostServices->Trace(priority, message);
}
