// Test signals and what is measured on them: sines, the amplitude envelope of a modulated
// carrier, and the rate and extremes of that envelope.
#pragma once

#include <vector>

namespace signals
{

std::vector<float> sine(double frequency, double sampleRate, int frames, float amplitude, double phase = 0.0);

// The peak magnitude over consecutive windows of `window` samples.
std::vector<float> envelope(const std::vector<float>& signal, int window);

struct Modulation
{
    double rateHz = 0.0; // from the envelope's rising crossings of its midpoint
    float minimum = 0.0f;
    float maximum = 0.0f;
};

// `pointsPerSecond` is the envelope's own rate (sample rate / window).
Modulation measure(const std::vector<float>& envelope, double pointsPerSecond);

// The largest change between neighbouring samples.
float largestStep(const std::vector<float>& signal, int from = 1);

} // namespace signals
