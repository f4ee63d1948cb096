// Converts between a real value of type T and its text.
#pragma once

#include "aax_support/AAX_CString.h"
#include "aax_support/AAX_IDisplayDelegateBase.h"

#include <cstdint>
#include <memory>

template <typename T> class AAX_IDisplayDelegate : public AAX_IDisplayDelegateBase
{
public:
    ~AAX_IDisplayDelegate() override = default;
    // A new copy, owned by the caller.
    virtual std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const = 0;
    virtual bool ValueToString(T value, int32_t maxNumChars, AAX_CString* valueString) const = 0;
    virtual bool ValueToString(T value, AAX_CString* valueString) const = 0;
    virtual bool StringToValue(const AAX_CString& valueString, T* value) const = 0;
};
