#include "Lfo.h"

#include <cmath>

namespace demo
{

double wrapPhase(double phase)
{
    phase -= std::floor(phase);
    return phase >= 1.0 ? 0.0 : phase; // floor of a value just below an integer can round up
}

float shapeLevel(Shape shape, double phase)
{
    constexpr double kTwoPi = 6.283185307179586;
    switch (shape)
    {
    case Shape::sine:
        return static_cast<float>(0.5 + 0.5 * std::cos(kTwoPi * phase));
    case Shape::triangle:
        return static_cast<float>(std::fabs(1.0 - 2.0 * phase));
    case Shape::square:
        return phase < 0.5 ? 1.0f : 0.0f;
    case Shape::ramp:
        return static_cast<float>(1.0 - phase);
    }
    return 1.0f;
}

} // namespace demo
