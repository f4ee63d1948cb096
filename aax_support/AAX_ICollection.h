// The plug-in's collection of effects as registration fills it.
#pragma once

#include "aax_support/AAX_Errors.h"

#include <cstdint>

class AAX_IEffectDescriptor;
class AAX_IPropertyMap;

// The two types appear here only as pointers, so forward declarations are enough and including
// this header does not pull in theirs.
class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    // The ID is passed next to the descriptor because AAX_IEffectDescriptor has no operation that
    // sets one.
    virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* effectDescriptor) = 0;
    virtual AAX_Result SetManufacturerName(const char* name) = 0;
    virtual AAX_Result AddPackageName(const char* name) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result SetProperties(AAX_IPropertyMap* properties) = 0;
};
