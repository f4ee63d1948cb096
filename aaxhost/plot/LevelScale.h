// The dB scales of the plots' level panels. A level panel draws the peak of the samples under each
// pixel column (their largest magnitude) to a dB scale, as a level meter reads: the scale's top at
// the panel's top and the floor, kLevelRange dB lower, at its bottom, so that a quiet tail shows as
// well as a loud note. The gain panel has a plain dB scale of its own range.
#pragma once

#include <string>
#include <vector>

namespace aaxtool
{

constexpr double kLevelRange = 60.0; // dB between a level scale's top and its floor

struct LevelTick
{
    double position; // from 0 (the panel's bottom) to 1 (its top)
    std::string label;
};

// A scale whose top stands for `topDb` dBFS: 0 for audio, a level of its own for a difference far
// below full scale.
class LevelScale
{
public:
    explicit LevelScale(double topDb = 0.0);

    // The top over a peak of its own (linear), rounded up to a multiple of 6 dB; 0 dBFS for a peak
    // of 0 or one that is no number.
    static LevelScale over(double peak);

    double topDb() const { return top; }
    // 0 (the floor or under it: silence too) to 1 (the top) for a sample of either sign; a sample
    // above the top (a float file's samples above full scale) is at the top.
    double position(double sample) const;
    bool aboveTop(double sample) const;
    // The top, 6, 12, 24 and 48 dB under it, and the floor.
    std::vector<LevelTick> ticks() const;

private:
    double top;
};

// The gain panel's scale from `lowDb` (bottom) to `highDb` (top).
class GainScale
{
public:
    // Covers the lowest and highest gain seen (linear; none when lowest > highest), in steps of
    // 6 dB, at least -24 to +6 dB and at most 72 dB under its top.
    static GainScale covering(double lowest, double highest);

    double lowDb() const { return low; }
    double highDb() const { return high; }
    // 0 (bottom) to 1 (top); a gain under the scale (silence out) at the bottom.
    double position(double gain) const;
    // A tick every 6, 12 or 24 dB, whichever gives at most 9, 0 dB (unity) among them.
    std::vector<LevelTick> ticks() const;

private:
    GainScale(double bottomDb, double topDb) : low(bottomDb), high(topDb) {}
    double low, high;
};

// "-6 dB"; "+6 dB" above 0; "0 dB".
std::string decibelLabel(double db);

} // namespace aaxtool
