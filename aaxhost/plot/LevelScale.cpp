/*
 * Turns linear sample peaks and gains into positions from 0 to 1 on a dB scale, and supplies the
 * labelled ticks that go with them. A scale is fixed when it is made, from a peak or from the
 * lowest and highest gain, with its ends rounded outwards to 6 dB. After that, position and ticks
 * use the same ends, so curves and grid lines agree.
 */
#include "aaxhost/plot/LevelScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace aaxtool
{
namespace
{

double decibels(double linear)
{
    return 20.0 * std::log10(linear);
}

double roundUpTo(double value, double step)
{
    // The small allowance keeps a value that rounding error left just above a multiple from
    // jumping a whole step.
    return std::ceil(value / step - 1e-9) * step;
}

} // namespace

std::string decibelLabel(double db)
{
    char text[32];
    if (std::fabs(db) < 0.5)
        return "0 dB";
    std::snprintf(text, sizeof(text), "%+.0f dB", db);
    return text;
}

LevelScale::LevelScale(double topDb) : top(topDb) {}

LevelScale LevelScale::over(double peak)
{
    if (!(peak > 0.0) || !std::isfinite(peak))
        return LevelScale(0.0);
    // A peak of 0.3 is about -10.5 dB, so the top becomes -6 dB.
    return LevelScale(roundUpTo(decibels(peak), 6.0));
}

double LevelScale::position(double sample) const
{
    const double magnitude = std::fabs(sample);
    // Written as a negation so that NaN lands on the floor too, and log10 never sees 0.
    if (!(magnitude > 0.0))
        return 0.0;
    return std::clamp((decibels(magnitude) - top) / kLevelRange + 1.0, 0.0, 1.0);
}

bool LevelScale::aboveTop(double sample) const
{
    return std::fabs(sample) > std::pow(10.0, top / 20.0);
}

std::vector<LevelTick> LevelScale::ticks() const
{
    std::vector<LevelTick> list;
    for (double under : {0.0, 6.0, 12.0, 24.0, 48.0, kLevelRange})
        list.push_back({1.0 - under / kLevelRange, decibelLabel(top - under)});
    return list;
}

GainScale GainScale::covering(double lowest, double highest)
{
    double high = 6.0;
    double low = -24.0;
    if (lowest <= highest)
    {
        if (highest > 0.0 && std::isfinite(highest))
            high = std::max(high, roundUpTo(decibels(highest), 6.0));
        if (lowest > 0.0 && std::isfinite(lowest))
            low = std::min(low, -roundUpTo(-decibels(lowest), 6.0));
        else if (lowest <= 0.0)
            low = -std::numeric_limits<double>::infinity(); // silence out: as low as the scale goes
    }
    // Also turns the minus infinity of a silent output into a finite bottom, 72 dB under the top.
    return GainScale(std::max(low, high - 72.0), high);
}

double GainScale::position(double gain) const
{
    if (!(gain > 0.0))
        return 0.0;
    return std::clamp((decibels(gain) - low) / (high - low), 0.0, 1.0);
}

std::vector<LevelTick> GainScale::ticks() const
{
    double step = 6.0;
    // The default 30 dB range keeps 6 dB steps; the full 72 dB would need twelve, so the step
    // doubles to 12.
    while ((high - low) / step > 8.0)
        step *= 2.0;
    std::vector<LevelTick> list;
    // Multiples of the step, so that 0 dB (unity) is always among them.
    for (double db = roundUpTo(low, step); db <= high + 1e-9; db += step)
        list.push_back({(db - low) / (high - low), decibelLabel(db)});
    return list;
}

} // namespace aaxtool
