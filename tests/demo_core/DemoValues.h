// The demo core's parameters as a user knows them: indices, and normalized values for plain
// settings (Rate is logarithmic over 0.05..20 Hz, Output linear in dB over -24..+12).
#pragma once

#include <cmath>

namespace demo_values
{

enum Parameter : int
{
    rate,
    depth,
    shape,
    stereoPhase,
    tempoSync,
    division,
    mix,
    output,
    count
};

enum ShapeStep : int
{
    sine,
    triangle,
    square,
    ramp
};

inline float rateHz(double hz)
{
    return static_cast<float>(std::log(hz / 0.05) / std::log(20.0 / 0.05));
}

inline float percent(double value)
{
    return static_cast<float>(value / 100.0);
}

inline float degrees(double value)
{
    return static_cast<float>(value / 180.0);
}

inline float decibels(double value)
{
    return static_cast<float>((value + 24.0) / 36.0);
}

// The value that selects step `step` of a parameter with `steps` states.
inline float step(int step, int steps)
{
    return static_cast<float>(step) / static_cast<float>(steps - 1);
}

inline float shapeValue(ShapeStep shapeStep)
{
    return step(shapeStep, 4);
}

// 0 = 1/1, 1 = 1/2, 2 = 1/4, 3 = 1/8, 4 = 1/16, 5 = 1/32
inline float divisionValue(int index)
{
    return step(index, 6);
}

} // namespace demo_values
