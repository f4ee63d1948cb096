// Two-state taper: any positive normalized value is true.
#pragma once

#include "aax_support/AAX_ITaperDelegate.h"

template <typename T> class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    std::unique_ptr<AAX_ITaperDelegate<T>> Clone() const override
    {
        return std::make_unique<AAX_CBinaryTaperDelegate>(*this);
    }
    T GetMaximumValue() const override { return static_cast<T>(true); }
    T GetMinimumValue() const override { return static_cast<T>(false); }
    T ConstrainRealValue(T value) const override { return value; }
    T NormalizedToReal(double normalizedValue) const override
    {
        // The threshold lies at 0, not at 0.5: 0.01 gives true, while 0.0 and negative values give
        // false.
        return static_cast<T>(normalizedValue > 0.0);
    }
    // Gives just the two ends, 1.0 and 0.0, which NormalizedToReal turns back into the same state.
    double RealToNormalized(T realValue) const override { return realValue ? 1.0 : 0.0; }
};
