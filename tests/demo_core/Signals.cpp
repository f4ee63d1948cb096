/*
 * Builds sine carriers and recovers from a processed signal how its level moved. A signal is first
 * reduced by envelope() to one peak per window, and measure() then finds the extremes and the rate
 * from those points, so the caller must pass it the point rate that matches the window. Sudden
 * jumps are looked for separately, on the raw samples. The functions share no state.
 */
#include "Signals.h"

#include <algorithm>
#include <cmath>

namespace signals
{

// The phase is in radians and is added at sample 0.
std::vector<float> sine(double frequency, double sampleRate, int frames, float amplitude, double phase)
{
    constexpr double kTwoPi = 6.283185307179586;
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(i)] =
            amplitude * static_cast<float>(std::sin(kTwoPi * frequency * i / sampleRate + phase));
    return samples;
}

std::vector<float> envelope(const std::vector<float>& signal, int window)
{
    std::vector<float> points;
    // Only whole windows count. A shorter rest at the end is dropped, since it could miss the
    // carrier's crest and read too low.
    for (std::size_t start = 0; start + static_cast<std::size_t>(window) <= signal.size();
         start += static_cast<std::size_t>(window))
    {
        float peak = 0.0f;
        for (std::size_t i = start; i < start + static_cast<std::size_t>(window); ++i)
            peak = std::max(peak, std::fabs(signal[i]));
        points.push_back(peak);
    }
    return points;
}

Modulation measure(const std::vector<float>& envelope, double pointsPerSecond)
{
    Modulation result;
    // Without points the rate and both extremes stay 0.
    if (envelope.empty())
        return result;
    result.minimum = *std::min_element(envelope.begin(), envelope.end());
    result.maximum = *std::max_element(envelope.begin(), envelope.end());
    const float middle = 0.5f * (result.minimum + result.maximum);
    // A tenth of the full swing. With extremes 0.1 and 0.5 the middle is 0.3, and a point must
    // fall below 0.26 before the next rise counts, so ripple around the middle is not taken for
    // extra cycles.
    const float hysteresis = 0.1f * (result.maximum - result.minimum);

    // Rising crossings of the midpoint, each placed between its two points; a crossing counts
    // only after the envelope has been clearly below the middle again.
    std::vector<double> crossings;
    bool armed = false;
    for (std::size_t i = 1; i < envelope.size(); ++i)
    {
        if (envelope[i] < middle - hysteresis)
            armed = true;
        if (armed && envelope[i - 1] < middle && envelope[i] >= middle)
        {
            // The test above puts the middle over the previous point and not over this one, so the
            // divisor is positive. From 0.2 at point 9 to 0.4 at point 10, a middle of 0.3 is
            // crossed at 9.5.
            const double fraction = (middle - envelope[i - 1]) / (envelope[i] - envelope[i - 1]);
            crossings.push_back(static_cast<double>(i - 1) + fraction);
            armed = false;
        }
    }
    // n crossings enclose n - 1 cycles. With fewer than two, as for a flat envelope, the rate
    // stays 0.
    if (crossings.size() >= 2)
        result.rateHz = static_cast<double>(crossings.size() - 1) * pointsPerSecond /
                        (crossings.back() - crossings.front());
    return result;
}

float largestStep(const std::vector<float>& signal, int from)
{
    float largest = 0.0f;
    // Starts at 1 or later because each sample is compared with the one before it.
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 1)); i < signal.size(); ++i)
        largest = std::max(largest, std::fabs(signal[i] - signal[i - 1]));
    return largest;
}

} // namespace signals
