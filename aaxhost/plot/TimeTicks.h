// The ticks of a plot's time axis: a readable step (1, 2 or 5 times a power of ten under 10 s;
// 10, 20 and 30 s; whole minutes and hours beyond) chosen so that the axis gets about 5 to 10
// ticks. Labels are seconds ("0.5 s") for a plot shorter than a minute, and minutes and seconds
// ("2:30"; "1:00:00" with hours) for a longer one.
#pragma once

#include <string>
#include <vector>

namespace aaxtool
{

struct TimeTick
{
    double seconds;
    std::string label;
};

// The ticks from 0 to `seconds` (both ends included when they fall on a step); one tick at 0 for
// an empty or unknown length.
std::vector<TimeTick> timeTicks(double seconds);

} // namespace aaxtool
