#include "aaxhost/plot/TimeTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace aaxtool
{
namespace
{

constexpr int kMostIntervals = 9; // ticks, 0 included: at most 10

bool fits(double seconds, double step)
{
    return seconds / step <= kMostIntervals + 1e-9;
}

// The first of 1, 2 and 5 times `unit` times a power of ten that fits.
double decadeStep(double seconds, double unit)
{
    for (double decade = unit;; decade *= 10.0)
        for (double factor : {1.0, 2.0, 5.0})
            if (fits(seconds, decade * factor))
                return decade * factor;
}

double stepFor(double seconds)
{
    // From a microsecond, below a frame at any rate.
    const double fine = decadeStep(seconds, 1e-6);
    if (fine < 10.0)
        return fine;
    // Past 10 s, the steps a clock reads well.
    for (double step : {10.0, 20.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1200.0, 1800.0})
        if (fits(seconds, step))
            return step;
    return decadeStep(seconds, 3600.0);
}

std::string secondsLabel(double value, double step)
{
    // As many decimals as the step has: 0.05 s steps read 0.05, 0.10, 0.15.
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    char text[32];
    std::snprintf(text, sizeof(text), "%.*f s", decimals, value);
    return text;
}

std::string clockLabel(double value)
{
    const auto total = static_cast<long long>(std::llround(value));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof(text), "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof(text), "%lld:%02lld", total / 60, total % 60);
    return text;
}

} // namespace

std::vector<TimeTick> timeTicks(double seconds)
{
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return {{0.0, "0 s"}};
    const double step = stepFor(seconds);
    const bool clock = seconds >= 60.0;
    const auto count = static_cast<long long>(std::floor(seconds / step + 1e-9));
    std::vector<TimeTick> ticks;
    for (long long i = 0; i <= count; ++i)
    {
        const double at = static_cast<double>(i) * step;
        ticks.push_back({at, clock ? clockLabel(at) : (i == 0 ? "0 s" : secondsLabel(at, step))});
    }
    return ticks;
}

} // namespace aaxtool
