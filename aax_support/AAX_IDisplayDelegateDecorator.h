// A display delegate wrapped around another one (an owned clone); forwards everything unchanged.
#pragma once

#include "aax_support/AAX_IDisplayDelegate.h"

template <typename T> class AAX_IDisplayDelegateDecorator : public AAX_IDisplayDelegate<T>
{
public:
    // Clones the argument, so the caller may pass a temporary or destroy its delegate right after
    // construction.
    explicit AAX_IDisplayDelegateDecorator(const AAX_IDisplayDelegate<T>& wrapped) : mWrapped(wrapped.Clone())
    {
    }
    // Clones the wrapped delegate again, so no two decorators share one. Without this constructor
    // the unique_ptr member would make the class uncopyable, and Clone() depends on the copy.
    AAX_IDisplayDelegateDecorator(const AAX_IDisplayDelegateDecorator& other)
        : AAX_IDisplayDelegate<T>(), mWrapped(other.mWrapped->Clone())
    {
    }
    AAX_IDisplayDelegateDecorator& operator=(const AAX_IDisplayDelegateDecorator&) = delete;

    std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override
    {
        // Makes exactly this class: a derived decorator has to override Clone, or its clones lose
        // the added behaviour and merely forward.
        return std::make_unique<AAX_IDisplayDelegateDecorator>(*this);
    }
    bool ValueToString(T value, int32_t maxNumChars, AAX_CString* valueString) const override
    {
        return mWrapped->ValueToString(value, maxNumChars, valueString);
    }
    bool ValueToString(T value, AAX_CString* valueString) const override
    {
        return mWrapped->ValueToString(value, valueString);
    }
    bool StringToValue(const AAX_CString& valueString, T* value) const override
    {
        return mWrapped->StringToValue(valueString, value);
    }

private:
    // The forwarding methods use this without a null test, so Clone() of a wrapped delegate must
    // return an object.
    std::unique_ptr<AAX_IDisplayDelegate<T>> mWrapped;
};
