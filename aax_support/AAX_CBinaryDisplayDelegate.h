// Shows a two-state value as one of two texts; the true text is matched first when parsing.
#pragma once

#include "aax_support/AAX_IDisplayDelegate.h"

template <typename T> class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CBinaryDisplayDelegate(const char* falseString, const char* trueString)
        : mFalseString(falseString), mTrueString(trueString)
    {
    }

    std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override
    {
        return std::make_unique<AAX_CBinaryDisplayDelegate>(*this);
    }

    // The full text is produced whatever the limit.
    bool ValueToString(T value, int32_t /*maxNumChars*/, AAX_CString* valueString) const override
    {
        return ValueToString(value, valueString);
    }

    bool ValueToString(T value, AAX_CString* valueString) const override
    {
        if (valueString != nullptr)
        {
            *valueString = value ? mTrueString : mFalseString;
        }
        return true;
    }

    // A text matching neither side reads as false and fails.
    bool StringToValue(const AAX_CString& valueString, T* value) const override
    {
        bool result = false;
        bool matched = false;
        if (valueString == mTrueString)
        {
            result = true;
            matched = true;
        }
        else if (valueString == mFalseString)
        {
            matched = true;
        }
        if (value != nullptr)
        {
            *value = static_cast<T>(result);
        }
        return matched;
    }

private:
    AAX_CString mFalseString;
    AAX_CString mTrueString;
};
