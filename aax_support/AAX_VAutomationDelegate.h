// Forwards the parameters' automation traffic to the host's automation delegate of one instance,
// taken once at construction; without it every operation answers -20004.
#pragma once

#include "aax_support/AAX_IAutomationDelegate.h"
#include "aax_support/acf/AAX_IACFAutomationDelegate.h"

class AAX_VAutomationDelegate : public AAX_IAutomationDelegate
{
public:
    // The host unknown may be null; it is not kept.
    explicit AAX_VAutomationDelegate(IACFUnknown* hostUnknown);
    ~AAX_VAutomationDelegate() override;
    AAX_VAutomationDelegate(const AAX_VAutomationDelegate&) = delete;
    AAX_VAutomationDelegate& operator=(const AAX_VAutomationDelegate&) = delete;

    AAX_Result RegisterParameter(AAX_CParamID iParameterID) override;
    AAX_Result UnregisterParameter(AAX_CParamID iParameterID) override;
    AAX_Result PostSetValueRequest(AAX_CParamID iParameterID, double normalizedValue) override;
    AAX_Result PostCurrentValue(AAX_CParamID iParameterID, double normalizedValue) override;
    AAX_Result PostTouchRequest(AAX_CParamID iParameterID) override;
    AAX_Result PostReleaseRequest(AAX_CParamID iParameterID) override;
    AAX_Result GetTouchState(AAX_CParamID iParameterID, bool* oTouched) override;

private:
    AAX_IACFAutomationDelegate* mAutomationDelegate = nullptr;
};
