/*
 * Draws one strip per automated parameter, stacked downwards: a frame with its label, a time axis,
 * the two scale ends and a stepped curve. The curve comes from calling the lane's valueAt once per
 * pixel column, so its cost depends on the width and not on the render's length. The height
 * function and the drawing loop add up the same three distances per lane, and a caller sizes the
 * canvas with the first before drawing with the second.
 */
#include "aaxhost/plot/AutomationLane.h"

#include "aaxhost/plot/PlotCanvas.h"

#include <algorithm>
#include <cstdio>

namespace aaxtool
{
namespace
{

constexpr double kLaneHeight = 54.0;
constexpr double kLaneGap = 30.0; // above a lane, room for its label
constexpr double kLineColour[3] = {0.20, 0.55, 0.25};

} // namespace

double automationLanesHeight(std::size_t lanes)
{
    return static_cast<double>(lanes) * (kLaneGap + kLaneHeight + kPlotTimeLabels);
}

void drawAutomationLanes(cairo_t* cr, const std::vector<AutomationLane>& lanes, double top, double left,
                         double width, double seconds)
{
    double laneTop = top + kLaneGap;
    for (const auto& lane : lanes)
    {
        panelFrame(cr, laneTop, kLaneHeight, "Automation: " + lane.label);
        timeAxis(cr, laneTop, kLaneHeight, seconds);
        cairo_set_font_size(cr, 11.0);
        for (double value : {0.0, 1.0})
        {
            cairo_move_to(cr, 6, laneTop + kLaneHeight * (1.0 - value) + 4);
            cairo_show_text(cr, value == 0.0 ? "0.00" : "1.00");
        }

        // The value each pixel column starts with; a value holds until the next column, so steps
        // show as steps.
        if (lane.frames > 0 && lane.valueAt)
        {
            cairo_set_source_rgb(cr, kLineColour[0], kLineColour[1], kLineColour[2]);
            cairo_set_line_width(cr, 1.5);
            const int columns = std::max(1, static_cast<int>(width));
            for (int x = 0; x < columns; ++x)
            {
                // With 48000 frames over 800 columns, column 10 asks for frame 600; a render
                // shorter than the width asks for the same frame in several columns.
                const auto frame = static_cast<int64_t>(static_cast<double>(lane.frames) * x / columns);
                const double value = std::clamp(lane.valueAt(std::min(frame, lane.frames - 1)), 0.0, 1.0);
                const double y = laneTop + kLaneHeight * (1.0 - value);
                if (x == 0)
                    cairo_move_to(cr, left, y);
                else
                    cairo_line_to(cr, left + x, y);
                cairo_line_to(cr, left + x + 1, y);
            }
            cairo_stroke(cr);
        }
        // Must stay equal to the per-lane sum in automationLanesHeight, or the last lanes run off
        // the canvas.
        laneTop += kLaneGap + kLaneHeight + kPlotTimeLabels;
    }
}

} // namespace aaxtool
