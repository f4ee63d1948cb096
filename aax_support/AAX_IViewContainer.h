// The host's view container as the GUI object uses it.
#pragma once

#include "aax_support/AAX_Errors.h"
#include "aax_support/acf/AAX_IACFViewContainer.h"

class AAX_IViewContainer
{
public:
    virtual ~AAX_IViewContainer() = default;
    virtual int32_t GetType() = 0;
    // The pointer is untyped; GetType tells which kind of native view it is, so check that before
    // casting.
    virtual void* GetPtr() = 0;
    virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
    // The size is a non-const reference, so pass a variable and expect that it may be changed.
    virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
    virtual AAX_Result HandleParameterMouseDown(const char* parameterID, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag(const char* parameterID, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp(const char* parameterID, uint32_t modifiers) = 0;
};
