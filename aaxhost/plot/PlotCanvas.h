// What every picture the tool draws shares: the width and margins, the channel colours, a white
// canvas with its title, the frame of a labelled panel with its scale lines and its time axis, and
// the PNG written at the end. Drawn with cairo.
#pragma once

#include <cairo.h>

#include "aaxhost/plot/LevelScale.h"

#include <memory>
#include <string>
#include <vector>

namespace aaxtool
{

constexpr int kPlotWidth = 1200;
constexpr int kPlotTitleHeight = 36;
constexpr int kPlotLeft = 70; // the scale's texts stand left of it
constexpr int kPlotRight = 20;
constexpr int kPlotGap = 34;        // between panels, room for a panel's label
constexpr int kPlotTimeLabels = 16; // under a panel, its time axis's labels
constexpr double kPlotInnerWidth = kPlotWidth - kPlotLeft - kPlotRight;

struct PlotColour
{
    double r, g, b;
};
constexpr PlotColour kChannelColours[2] = {{0.15, 0.42, 0.80}, {0.90, 0.42, 0.10}};

class PlotCanvas
{
public:
    // A white canvas of the plot's width and `height`, `title` at its top.
    PlotCanvas(int height, const std::string& title);

    cairo_t* context() const { return cr.get(); }

    // Fails (ToolError) when the file cannot be written.
    void writePng(const std::string& path) const;

private:
    struct Deleter
    {
        void operator()(cairo_t* context) const { cairo_destroy(context); }
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    std::unique_ptr<cairo_surface_t, Deleter> surface;
    std::unique_ptr<cairo_t, Deleter> cr;
};

// A panel's background and border from `top` down, across the plot's inner width, with `label`
// above it.
void panelFrame(cairo_t* cr, double top, double height, const std::string& label);

// A faint line across a panel at `y`, with `text` in the left margin.
void scaleLine(cairo_t* cr, double y, const char* text);

// The panel's level scale: a scale line per tick, placed by its position (0 at `bottom`, 1 at
// `top`).
void levelScale(cairo_t* cr, double top, double bottom, const std::vector<LevelTick>& ticks);

// The peaks of a level panel's columns, spread over the plot's inner width: a band from `bottom` up
// to each column's level and its outline in `colour`, with a red mark at `top` over a column above
// the scale's top. A column whose peak is NaN (no finite sample under it) stays empty.
void levelEnvelope(cairo_t* cr, double top, double bottom, const std::vector<double>& peaks,
                   const LevelScale& scale, PlotColour colour);

// Faint lines down a panel at the time ticks of `seconds` (the plot's length, across the plot's
// inner width) and their labels under it.
void timeAxis(cairo_t* cr, double top, double height, double seconds);

// A square of `colour` and `text` after it, from `x` on the text's baseline `y`; answers where the
// next entry may start.
double legendEntry(cairo_t* cr, double x, double y, PlotColour colour, const std::string& text);

} // namespace aaxtool
