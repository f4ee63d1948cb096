// Linear taper between two bounds; nothing is rounded. RealPrecision only names the type.
#pragma once

#include "aax_support/AAX_ITaperDelegate.h"

#include <cstdint>

template <typename T, int32_t RealPrecision> class AAX_CLinearTaperNoRounding : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperNoRounding(T minValue, T maxValue) : mMinValue(minValue), mMaxValue(maxValue) {}

    std::unique_ptr<AAX_ITaperDelegate<T>> Clone() const override
    {
        return std::make_unique<AAX_CLinearTaperNoRounding>(*this);
    }
    T GetMaximumValue() const override { return mMaxValue; }
    T GetMinimumValue() const override { return mMinValue; }

    // A NaN passes unchanged.
    T ConstrainRealValue(T value) const override
    {
        if (value > mMaxValue)
        {
            return mMaxValue;
        }
        if (value < mMinValue)
        {
            return mMinValue;
        }
        return value;
    }

    // A normalized value outside 0..1 lands on a bound.
    T NormalizedToReal(double normalizedValue) const override
    {
        const double minValue = static_cast<double>(mMinValue);
        const double maxValue = static_cast<double>(mMaxValue);
        const T real = static_cast<T>((maxValue - minValue) * normalizedValue + minValue);
        return ConstrainRealValue(real);
    }

    double RealToNormalized(T realValue) const override
    {
        const double minValue = static_cast<double>(mMinValue);
        const double maxValue = static_cast<double>(mMaxValue);
        // Equal bounds leave a single real value; it sits at 0 rather than dividing by zero.
        if (maxValue == minValue)
        {
            return 0.0;
        }
        const T constrained = ConstrainRealValue(realValue);
        return (static_cast<double>(constrained) - minValue) / (maxValue - minValue);
    }

private:
    T mMinValue;
    T mMaxValue;
};
