// The modulation oscillator: a phase in cycles (0..1) that advances by a fixed increment per
// sample, and the four unipolar shapes read at a phase. Every shape starts a cycle at its top (1),
// so a restart begins at full level.
#pragma once

#include "ParameterModel.h"

namespace demo
{

// Wraps any phase into 0 <= phase < 1.
double wrapPhase(double phase);

// The shape's level at `phase`, 0..1.
float shapeLevel(Shape shape, double phase);

class Lfo
{
public:
    void restart() { phase_ = 0.0; }
    void setPhase(double phase) { phase_ = wrapPhase(phase); }
    double phase() const { return phase_; }
    void setFrequency(double hz, double sampleRate) { increment_ = hz / sampleRate; }

    void advance()
    {
        phase_ += increment_;
        if (phase_ >= 1.0)
            phase_ -= 1.0;
    }

private:
    double phase_ = 0.0;
    double increment_ = 0.0;
};

} // namespace demo
