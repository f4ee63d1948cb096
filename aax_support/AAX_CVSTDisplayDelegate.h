// Shows a value as one of the 101 texts the core produced for the steps 0..100. The table is
// borrowed: its owner keeps it alive longer than this delegate and every clone of it.
#pragma once

#include "aax_support/AAX_IDisplayDelegate.h"

template <typename T> class AAX_CVSTDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    static constexpr int32_t kTableSize = 101;

    explicit AAX_CVSTDisplayDelegate(const char* const* valueTexts) : mValueTexts(valueTexts) {}

    std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override
    {
        return std::make_unique<AAX_CVSTDisplayDelegate>(*this);
    }

    // The table texts have no shorter forms, so the limit is not applied.
    bool ValueToString(T value, int32_t /*maxNumChars*/, AAX_CString* valueString) const override
    {
        return ValueToString(value, valueString);
    }

    // Values outside the table (and NaN) leave the text empty; the answer is true either way.
    bool ValueToString(T value, AAX_CString* valueString) const override
    {
        if (valueString == nullptr)
        {
            return true;
        }
        valueString->Set("");
        const float scaled = static_cast<float>(value) * 100.0f;
        // Checked before truncating, which is undefined for NaN and out-of-range values.
        if (mValueTexts != nullptr && scaled > -1.0f && scaled < static_cast<float>(kTableSize))
        {
            const int32_t index = static_cast<int32_t>(scaled);
            valueString->Set(mValueTexts[index]);
        }
        return true;
    }

    // The core's texts cannot be read back: every text is taken as 0.
    bool StringToValue(const AAX_CString& /*valueString*/, T* value) const override
    {
        if (value != nullptr)
        {
            *value = static_cast<T>(0.0);
        }
        return true;
    }

private:
    const char* const* mValueTexts;
};
