// How a parameter reaches the host's automation. Every operation answers a result code, which
// the parameter objects do not examine.
#pragma once

#include "aax_support/AAX_Errors.h"
#include "aax_support/AAX_Types.h"

class AAX_IAutomationDelegate
{
public:
    virtual ~AAX_IAutomationDelegate() = default;
    virtual AAX_Result RegisterParameter(AAX_CParamID iParameterID) = 0;
    virtual AAX_Result UnregisterParameter(AAX_CParamID iParameterID) = 0;
    virtual AAX_Result PostSetValueRequest(AAX_CParamID iParameterID, double normalizedValue) = 0;
    virtual AAX_Result PostCurrentValue(AAX_CParamID iParameterID, double normalizedValue) = 0;
    virtual AAX_Result PostTouchRequest(AAX_CParamID iParameterID) = 0;
    virtual AAX_Result PostReleaseRequest(AAX_CParamID iParameterID) = 0;
    // Whether the host holds the parameter touched; nothing here asks.
    virtual AAX_Result GetTouchState(AAX_CParamID iParameterID, bool* oTouched) = 0;
};
