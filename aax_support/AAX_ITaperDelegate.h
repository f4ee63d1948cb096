// Converts between the host's normalized value (a double in 0..1) and a real value of type T.
#pragma once

#include "aax_support/AAX_ITaperDelegateBase.h"

#include <memory>

template <typename T> class AAX_ITaperDelegate : public AAX_ITaperDelegateBase
{
public:
    ~AAX_ITaperDelegate() override = default;
    // A new copy, owned by the caller.
    virtual std::unique_ptr<AAX_ITaperDelegate<T>> Clone() const = 0;
    virtual T GetMaximumValue() const = 0;
    virtual T GetMinimumValue() const = 0;
    virtual T ConstrainRealValue(T value) const = 0;
    virtual T NormalizedToReal(double normalizedValue) const = 0;
    virtual double RealToNormalized(T realValue) const = 0;
};
