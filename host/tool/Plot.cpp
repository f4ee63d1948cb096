/*
 * Draws a render as three stacked panels, input, output and gain, on an in-memory cairo image and
 * saves it as a PNG. writePlot() computes the layout from the constants below and, for each panel,
 * calls frame() first, since its background would cover the curves, then the curve function and
 * legend(). The curves come from reduced tracks of lowest and highest values, in which a low above
 * its high marks a stretch with nothing to draw. A time label and the automation lanes follow
 * below the last panel.
 */
#include "Plot.h"

#include "ToolError.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace aaxtool
{
namespace
{

// Sizes are in pixels. The left margin holds the scale numbers and the gap holds the label of the
// panel below it; the curves get 1200 - 70 - 20 = 1110 pixels of width.
constexpr int kWidth = 1200;
constexpr int kPanelHeight = 220;
constexpr int kTitleHeight = 36;
constexpr int kLeft = 70;
constexpr int kRight = 20;
constexpr int kGap = 34;

struct Colour
{
    double r, g, b;
};
// Callers index this with the channel number modulo 2, so a third channel would reuse the first
// colour.
constexpr Colour kChannelColours[2] = {{0.15, 0.42, 0.80}, {0.90, 0.42, 0.10}};

// One deleter serves both cairo handle types; the overload is chosen by the pointer held.
struct CairoDeleter
{
    void operator()(cairo_t* context) const { cairo_destroy(context); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Cairo's y axis grows downwards, so `top` is the smaller coordinate and larger values are drawn
// nearer to it.
struct Panel
{
    double top;
    double height;
    double width() const { return kWidth - kLeft - kRight; }
};

void frame(cairo_t* cr, const Panel& panel, const std::string& label, double low, double high,
           const char* unit)
{
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.98);
    cairo_rectangle(cr, kLeft, panel.top, panel.width(), panel.height);
    // Keeps the rectangle as the current path, so the stroke below outlines the same shape without
    // building it again.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.65);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    cairo_set_font_size(cr, 13.0);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, kLeft, panel.top - 8);
    cairo_show_text(cr, label.c_str());

    cairo_set_font_size(cr, 11.0);
    // Marks the bottom, middle and top of the scale. `high` must be greater than `low`, as the
    // position divides by their difference: from -1 to 1 in a panel of 220 pixels, the value 0
    // lands 110 pixels below the top.
    for (double value : {low, (low + high) / 2, high})
    {
        const double y = panel.top + panel.height * (high - value) / (high - low);
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f%s", value, unit);
        cairo_move_to(cr, 6, y + 4);
        cairo_show_text(cr, text);
        cairo_set_source_rgba(cr, 0.5, 0.5, 0.55, 0.35);
        cairo_move_to(cr, kLeft, y);
        cairo_line_to(cr, kLeft + panel.width(), y);
        cairo_stroke(cr);
        // The guide line changed the source colour; the next number needs the dark one again.
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    }
}

// Lowest and highest sample under each pixel column; a column of NaN or Inf alone stays empty (a
// render warns about them), so that no stroke runs to a coordinate that is no number.
void waveform(cairo_t* cr, const Panel& panel, const RangeTrack& samples, Colour colour, double alpha)
{
    const int64_t frames = samples.items();
    if (frames == 0)
        return;
    const auto columns = static_cast<int64_t>(panel.width());
    const double mid = panel.top + panel.height / 2;
    // Leaves a margin of 5 percent: in a 220-pixel panel full scale reaches 104.5 pixels from the
    // middle line.
    const double scale = panel.height / 2 * 0.95;
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_set_line_width(cr, 1.0);
    for (int64_t x = 0; x < columns; ++x)
    {
        // Integer arithmetic splits the frames over the columns without gaps: 111000 frames over
        // 1110 columns give 100 each. With fewer frames than columns a range could be empty, so
        // the end is at least one past the beginning; of 555 frames, columns 0 and 1 both show
        // frame 0.
        const int64_t begin = frames * x / columns;
        const int64_t end = std::max(begin + 1, frames * (x + 1) / columns);
        double low = 0.0, high = 0.0;
        samples.range(begin, end, low, high);
        if (low > high)
            continue;
        // A line one pixel wide is sharp only when centred on a pixel; on a whole coordinate it
        // would smear over two columns.
        const double column = kLeft + static_cast<double>(x) + 0.5;
        // Samples beyond full scale are held at the limit, so the stroke does not run into a
        // neighbouring panel.
        cairo_move_to(cr, column, mid - std::clamp(high, -1.0, 1.0) * scale);
        // The extra pixel gives the line a length where low equals high; silence would otherwise
        // draw nothing.
        cairo_line_to(cr, column, mid - std::clamp(low, -1.0, 1.0) * scale + 1);
    }
    cairo_stroke(cr);
}

// The gain per window; where a stretch holds several windows, the band between their lowest and
// highest gain.
void gainCurve(cairo_t* cr, const Panel& panel, const RangeTrack& gains, double high, Colour colour)
{
    const auto& lows = gains.lows();
    const auto& highs = gains.highs();
    const auto windows = static_cast<double>(gains.items());
    const auto width = static_cast<double>(gains.itemsPerStretch());
    // Places a stretch at the middle of the windows it covers. With 10 windows in stretches of 4,
    // the first is centred at window 2, a fifth of the width; the last would lie at 2.5 * 4 = 10,
    // and `windows` caps such positions at the right edge.
    const auto xOf = [&](std::size_t i)
    { return kLeft + panel.width() * std::min((static_cast<double>(i) + 0.5) * width, windows) / windows; };
    // Gain 0 sits on the bottom edge and `high` on the top edge; a larger gain is held at the top.
    const auto yOf = [&](double gain)
    { return panel.top + panel.height * (1.0 - std::min(gain, high) / high); };
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, 1.5);
    // The upper edge goes first: when a stretch holds a single window, the function returns after
    // it with the whole curve drawn.
    for (const auto* edge : {&highs, &lows})
    {
        bool drawing = false;
        for (std::size_t i = 0; i < edge->size(); ++i)
        {
            // An empty stretch lifts the pen, so the next valid one starts a new line instead of
            // being joined across the gap.
            if (lows[i] > highs[i])
            {
                drawing = false;
                continue;
            }
            if (drawing)
                cairo_line_to(cr, xOf(i), yOf((*edge)[i]));
            else
                cairo_move_to(cr, xOf(i), yOf((*edge)[i]));
            drawing = true;
        }
        cairo_stroke(cr);
        if (gains.itemsPerStretch() == 1)
            return; // one window per stretch: both edges are the one curve
    }
    // Thin vertical lines join the two edges, so the band between them reads as one area.
    cairo_set_line_width(cr, 1.0);
    for (std::size_t i = 0; i < lows.size(); ++i)
        if (lows[i] <= highs[i])
        {
            cairo_move_to(cr, xOf(i), yOf(highs[i]));
            cairo_line_to(cr, xOf(i), yOf(lows[i]));
        }
    cairo_stroke(cr);
}

// A single channel needs no key, so nothing is drawn below two.
void legend(cairo_t* cr, const Panel& panel, std::size_t channels)
{
    if (channels < 2)
        return;
    const char* names[2] = {"left", "right"};
    cairo_set_font_size(cr, 11.0);
    for (std::size_t c = 0; c < channels && c < 2; ++c)
    {
        // Entries start 120 pixels before the right edge, 60 apart: "left" at 1060 and "right" at
        // 1120.
        const double x = kLeft + panel.width() - 120 + 60 * static_cast<double>(c);
        cairo_set_source_rgb(cr, kChannelColours[c].r, kChannelColours[c].g, kChannelColours[c].b);
        cairo_rectangle(cr, x, panel.top - 17, 10, 10);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, x + 14, panel.top - 8);
        cairo_show_text(cr, names[c]);
    }
}

} // namespace

void writePlot(const std::string& path, const PlotSketch& sketch, const std::string& title,
               const std::vector<AutomationLane>& lanes)
{
    // Without the automation lanes this is 36 + 3 * (220 + 34) + 24 = 822 pixels; the last 24 make
    // room for the time label.
    const int height =
        kTitleHeight + 3 * (kPanelHeight + kGap) + 24 + static_cast<int>(automationLanesHeight(lanes.size()));
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height));
    std::unique_ptr<cairo_t, CairoDeleter> context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_set_font_size(cr, 15.0);
    cairo_move_to(cr, kLeft, 24);
    cairo_show_text(cr, title.c_str());

    // The offset of 34 * 0.6 = 20.4 pixels below the title area is room for the first panel's
    // label. The tops come to 56.4, 310.4 and 564.4.
    const Panel inputPanel{kTitleHeight + kGap * 0.6, kPanelHeight};
    const Panel outputPanel{inputPanel.top + kPanelHeight + kGap, kPanelHeight};
    const Panel gainPanel{outputPanel.top + kPanelHeight + kGap, kPanelHeight};

    frame(cr, inputPanel, "Input", -1.0, 1.0, "");
    // Later channels are drawn more transparent, so the first stays visible beneath them.
    for (std::size_t c = 0; c < sketch.inputs().size(); ++c)
        waveform(cr, inputPanel, sketch.inputs()[c], kChannelColours[c % 2], c == 0 ? 0.9 : 0.55);
    legend(cr, inputPanel, sketch.inputs().size());

    frame(cr, outputPanel, "Output", -1.0, 1.0, "");
    for (std::size_t c = 0; c < sketch.outputs().size(); ++c)
        waveform(cr, outputPanel, sketch.outputs()[c], kChannelColours[c % 2], c == 0 ? 0.9 : 0.55);
    legend(cr, outputPanel, sketch.outputs().size());

    // The gain scale reaches at least 1.0 and otherwise 5 percent above the highest gain: a peak
    // of 2.0 gives 2.1. Empty stretches are passed over, as their bounds are no gains.
    double high = 1.0;
    for (const auto& channel : sketch.gains())
    {
        const auto& gains = channel.gains();
        for (std::size_t i = 0; i < gains.highs().size(); ++i)
            if (gains.lows()[i] <= gains.highs()[i])
                high = std::max(high, static_cast<double>(gains.highs()[i]) * 1.05);
    }
    frame(cr, gainPanel, "Gain envelope (output RMS / input RMS, 5 ms windows)", 0.0, high, "");
    for (std::size_t c = 0; c < sketch.gains().size(); ++c)
        gainCurve(cr, gainPanel, sketch.gains()[c].gains(), high, kChannelColours[c % 2]);
    legend(cr, gainPanel, sketch.gains().size());

    // The first output channel gives the length: 96000 frames at 48000 Hz read "0 s .. 2.00 s".
    // Without outputs the label shows zero.
    const int64_t frames = sketch.outputs().empty() ? 0 : sketch.outputs()[0].items();
    char axis[64];
    std::snprintf(axis, sizeof(axis), "0 s .. %.2f s", static_cast<double>(frames) / sketch.sampleRate());
    cairo_set_font_size(cr, 11.0);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, kLeft, gainPanel.top + kPanelHeight + 16);
    cairo_show_text(cr, axis);
    // The lanes get the same left edge and width as the panels above.
    drawAutomationLanes(cr, lanes, gainPanel.top + kPanelHeight + 16, kLeft, gainPanel.width());

    // Cairo may hold back drawing; flushing completes it before the pixels are read.
    cairo_surface_flush(surface.get());
    // Also catches an image that could not be created: cairo ignores drawing on a failed surface
    // and returns its error here.
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw ToolError("cannot write the plot " + path);
}

} // namespace aaxtool
