// Adds a unit after the wrapped delegate's text and strips it again when parsing. No separator
// is inserted: a blank before the unit belongs to the unit text.
#pragma once

#include "aax_support/AAX_IDisplayDelegateDecorator.h"

#include <cstring>

template <typename T> class AAX_CUnitDisplayDelegateDecorator : public AAX_IDisplayDelegateDecorator<T>
{
    using Base = AAX_IDisplayDelegateDecorator<T>;

public:
    AAX_CUnitDisplayDelegateDecorator(const AAX_IDisplayDelegate<T>& wrapped, const AAX_CString& unit)
        : Base(wrapped), mUnit(unit)
    {
    }

    std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override
    {
        return std::make_unique<AAX_CUnitDisplayDelegateDecorator>(*this);
    }

    // The unit is appended whole or not at all: only when it fits within the limit.
    bool ValueToString(T value, int32_t maxNumChars, AAX_CString* valueString) const override
    {
        const bool ok = Base::ValueToString(value, maxNumChars, valueString);
        if (valueString == nullptr)
        {
            return ok;
        }
        const uint64_t limit = maxNumChars > 0 ? static_cast<uint64_t>(maxNumChars) : 0u;
        const uint64_t length = valueString->Length();
        if (limit > length && limit - length >= mUnit.Length())
        {
            valueString->Append(mUnit);
        }
        return ok;
    }

    // The unit is appended even when the wrapped delegate fails.
    bool ValueToString(T value, AAX_CString* valueString) const override
    {
        const bool ok = Base::ValueToString(value, valueString);
        if (valueString != nullptr)
        {
            valueString->Append(mUnit);
        }
        return ok;
    }

    bool StringToValue(const AAX_CString& valueString, T* value) const override
    {
        const uint32_t length = valueString.Length();
        const uint32_t unitLength = mUnit.Length();
        const std::string& bytes = valueString.StdString();
        if (length > unitLength &&
            std::memcmp(bytes.data() + (length - unitLength), mUnit.StdString().data(), unitLength) == 0)
        {
            AAX_CString number;
            valueString.SubString(0, length - unitLength, &number);
            return Base::StringToValue(number, value);
        }
        return Base::StringToValue(valueString, value);
    }

private:
    AAX_CString mUnit;
};
