// One automated parameter under the plot's waveforms: its normalised value over the render,
// drawn from the keyframes (no rendered samples needed).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace aaxtool
{

struct AutomationLane
{
    std::string label;                      // "Depth (1)"
    int64_t frames = 0;                     // the render's length
    std::function<double(int64_t)> valueAt; // the normalised value the plug-in had at a frame
};

// The height all lanes take, gaps included; 0 without lanes.
double automationLanesHeight(std::size_t lanes);

// Draws the lanes from `top` down, `left` to `left` + `width`, each with the time axis of a plot
// `seconds` long.
void drawAutomationLanes(cairo_t* cr, const std::vector<AutomationLane>& lanes, double top, double left,
                         double width, double seconds);

} // namespace aaxtool
