/*
 * Converts between seconds and quarter notes and places a moment in its bar and beat. Both
 * constructors end in build(), which sorts the changes and derives two tables from them: tempo
 * segments with their start in seconds, and the bar number at which each meter starts. The lookups
 * search these tables by bisection, so they rely on the sorted order and on there being at least
 * one segment.
 */
#include "aaxhost/render/TempoMap.h"

#include <algorithm>
#include <cmath>

namespace aaxtool
{
namespace
{

constexpr double kDefaultBpm = 120.0;

} // namespace

TempoMap::TempoMap(double bpm) : tempoChanges{{0.0, bpm}}
{
    build();
}

TempoMap::TempoMap(std::vector<TempoChange> tempos, std::vector<MeterChange> meters)
    : tempoChanges(std::move(tempos)), meterChanges(std::move(meters))
{
    build();
}

TempoMap TempoMap::withTempo(double bpm) const
{
    // Meters stand at quarter-note positions, so their bar numbers stay the same under another
    // tempo; only the seconds change.
    return TempoMap({{0.0, bpm}}, meterChanges);
}

void TempoMap::build()
{
    // The sort must be stable: of changes at the same position, the one given last has to stay
    // last, because it is the one that holds.
    const auto byPosition = [](const auto& a, const auto& b) { return a.quarters < b.quarters; };
    std::stable_sort(tempoChanges.begin(), tempoChanges.end(), byPosition);
    std::stable_sort(meterChanges.begin(), meterChanges.end(), byPosition);
    segments.clear();
    // This segment at zero keeps the table from being empty. A first change at or before zero
    // overwrites its tempo, and a later one leaves it in force until then.
    segments.push_back({0.0, 0.0, kDefaultBpm});
    for (const auto& change : tempoChanges)
    {
        auto& last = segments.back();
        if (change.quarters <= last.quarters)
        {
            // Several changes at one position: the last of them holds.
            last.bpm = change.bpm;
            continue;
        }
        // Four quarters at 120 BPM before a change at quarter 4 put the new segment at 2 seconds.
        const double seconds = last.seconds + (change.quarters - last.quarters) * 60.0 / last.bpm;
        segments.push_back({change.quarters, seconds, change.bpm});
    }

    // Bars: each meter starts a bar where it stands; a meter that comes in the middle of a bar
    // cuts that bar short.
    meterBars.clear();
    double meterStart = 0.0;
    double barQuarters = 4.0;
    int64_t bar = 1;
    for (const auto& meter : meterChanges)
    {
        // A cut bar still counts as one: in 4/4, a meter at quarter 6 is 1.5 bars in, rounded up
        // to 2, so it starts bar 3. The small subtraction keeps a meter that lands a rounding
        // error past a barline from adding a bar.
        if (meter.quarters > meterStart)
            bar += static_cast<int64_t>(std::ceil((meter.quarters - meterStart) / barQuarters - 1e-9));
        meterStart = meter.quarters;
        barQuarters = meter.numerator * 4.0 / meter.denominator;
        meterBars.push_back(bar);
    }
}

double TempoMap::secondsAt(double quarters) const
{
    auto next = std::upper_bound(segments.begin(), segments.end(), quarters,
                                 [](double q, const Segment& s) { return q < s.quarters; });
    // At a change's exact position the new segment applies. A position before the start is
    // extrapolated from the first segment.
    const Segment& segment = next == segments.begin() ? segments.front() : *std::prev(next);
    return segment.seconds + (quarters - segment.quarters) * 60.0 / segment.bpm;
}

double TempoMap::quartersAt(double seconds) const
{
    auto next = std::upper_bound(segments.begin(), segments.end(), seconds,
                                 [](double s, const Segment& segment) { return s < segment.seconds; });
    const Segment& segment = next == segments.begin() ? segments.front() : *std::prev(next);
    return segment.quarters + (seconds - segment.seconds) * segment.bpm / 60.0;
}

SongPosition TempoMap::at(double seconds) const
{
    SongPosition position;
    auto next = std::upper_bound(segments.begin(), segments.end(), seconds,
                                 [](double s, const Segment& segment) { return s < segment.seconds; });
    const Segment& segment = next == segments.begin() ? segments.front() : *std::prev(next);
    position.bpm = segment.bpm;
    position.quarters = segment.quarters + (seconds - segment.seconds) * segment.bpm / 60.0;

    double meterStart = 0.0;
    int32_t numerator = 4, denominator = 4;
    int64_t bar = 1;
    const auto meter = std::upper_bound(meterChanges.begin(), meterChanges.end(), position.quarters,
                                        [](double q, const MeterChange& m) { return q < m.quarters; });
    if (meter != meterChanges.begin())
    {
        const auto index = static_cast<std::size_t>(std::distance(meterChanges.begin(), meter) - 1);
        meterStart = meterChanges[index].quarters;
        numerator = meterChanges[index].numerator;
        denominator = meterChanges[index].denominator;
        bar = meterBars[index];
    }
    const double beatQuarters = 4.0 / denominator;
    const double barQuarters = numerator * beatQuarters;
    // A hair of tolerance, so that a position computed onto a barline is not counted a bar short.
    const double barsIn = std::floor((position.quarters - meterStart) / barQuarters + 1e-9);
    const double barsDone = std::max(0.0, barsIn);
    position.numerator = numerator;
    position.denominator = denominator;
    // Limited before the cast, since converting a double beyond the integer's range is undefined.
    position.bar = static_cast<int32_t>(std::min<double>(bar + barsDone, INT32_MAX));
    position.barStartQuarters = meterStart + barsDone * barQuarters;
    const double intoBar = std::max(0.0, position.quarters - position.barStartQuarters);
    // In 6/8 from the start, quarter 4.0 is one bar of 3 quarters plus 1.0, two eighths in: bar 2,
    // beat 3. The upper limit keeps rounding near the bar's end from giving a beat the meter
    // lacks.
    const double beatsIn = std::min(std::floor(intoBar / beatQuarters + 1e-9), numerator - 1.0);
    position.beat = 1 + static_cast<int32_t>(beatsIn);
    position.quartersIntoBeat = std::max(0.0, intoBar - beatsIn * beatQuarters);
    return position;
}

} // namespace aaxtool
