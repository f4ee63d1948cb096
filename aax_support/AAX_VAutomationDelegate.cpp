/*
 * Passes automation calls on to the host object that implements the automation interface. The
 * constructor obtains that object, and the pointer then stays the same until the destructor gives
 * the reference back. The operations in between keep no state: each tests the pointer, forwards
 * its arguments unchanged and returns the host's own result.
 */
#include "aax_support/AAX_VAutomationDelegate.h"

#include "aax_support/HostInterfaceReference.h"

// The interface type and the IID must name the same interface, because the pointer found under the
// IID is used as that type.
AAX_VAutomationDelegate::AAX_VAutomationDelegate(IACFUnknown* hostUnknown)
    : mAutomationDelegate(
          acf::queryHostInterface<AAX_IACFAutomationDelegate>(hostUnknown, IID_IAAXAutomationDelegateV1))
{
}

// Balances the query made in the constructor. The class cannot be copied, so two objects never
// release the same reference.
AAX_VAutomationDelegate::~AAX_VAutomationDelegate()
{
    acf::releaseHostInterface(mAutomationDelegate);
}

AAX_Result AAX_VAutomationDelegate::RegisterParameter(AAX_CParamID iParameterID)
{
    return mAutomationDelegate != nullptr ? mAutomationDelegate->RegisterParameter(iParameterID)
                                          : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VAutomationDelegate::UnregisterParameter(AAX_CParamID iParameterID)
{
    return mAutomationDelegate != nullptr ? mAutomationDelegate->UnregisterParameter(iParameterID)
                                          : AAX_ERROR_NULL_OBJECT;
}

// The value is not clamped here; keeping it within 0..1 is up to the caller.
AAX_Result AAX_VAutomationDelegate::PostSetValueRequest(AAX_CParamID iParameterID, double normalizedValue)
{
    return mAutomationDelegate != nullptr
               ? mAutomationDelegate->PostSetValueRequest(iParameterID, normalizedValue)
               : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VAutomationDelegate::PostCurrentValue(AAX_CParamID iParameterID, double normalizedValue)
{
    return mAutomationDelegate != nullptr
               ? mAutomationDelegate->PostCurrentValue(iParameterID, normalizedValue)
               : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VAutomationDelegate::PostTouchRequest(AAX_CParamID iParameterID)
{
    return mAutomationDelegate != nullptr ? mAutomationDelegate->PostTouchRequest(iParameterID)
                                          : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VAutomationDelegate::PostReleaseRequest(AAX_CParamID iParameterID)
{
    return mAutomationDelegate != nullptr ? mAutomationDelegate->PostReleaseRequest(iParameterID)
                                          : AAX_ERROR_NULL_OBJECT;
}

// Without a host delegate oTouched is not written, so preset it or check the result before reading
// it.
AAX_Result AAX_VAutomationDelegate::GetTouchState(AAX_CParamID iParameterID, bool* oTouched)
{
    return mAutomationDelegate != nullptr ? mAutomationDelegate->GetTouchState(iParameterID, oTouched)
                                          : AAX_ERROR_NULL_OBJECT;
}
