// One-pole smoothing of a control value, so that jumps of depth, mix and output level do not
// click. It lands exactly on the target once close, which also keeps its state out of the
// denormal range.
#pragma once

#include <cmath>

namespace demo
{

class Smoother
{
public:
    void setTimeConstant(double seconds, double sampleRate)
    {
        coefficient_ = static_cast<float>(1.0 - std::exp(-1.0 / (seconds * sampleRate)));
    }

    void reset(float value)
    {
        current_ = value;
        target_ = value;
    }

    void setTarget(float value) { target_ = value; }
    float current() const { return current_; }

    float next()
    {
        const float difference = target_ - current_;
        const float stepped = current_ + coefficient_ * difference;
        // Lands when close, and where a step is too small to change a float, which would
        // otherwise leave the value stuck short of its target.
        current_ = std::fabs(difference) <= kLanding || stepped == current_ ? target_ : stepped;
        return current_;
    }

private:
    static constexpr float kLanding = 1.0e-5f;
    float current_ = 0.0f;
    float target_ = 0.0f;
    float coefficient_ = 1.0f;
};

} // namespace demo
