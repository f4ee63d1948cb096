/*
 * Holds the cairo surface that a plot is painted on, and the drawing pieces that the plots share:
 * frames, scale lines, level envelopes, time axes and legend entries. A plot creates the canvas,
 * passes its context to these functions, and writes the PNG last. The functions set the colours,
 * line widths and font sizes they need on that one context, so a caller can't count on its own
 * settings surviving a call. Since y grows downwards, a scale's top has the smaller y.
 */
#include "aaxhost/plot/PlotCanvas.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/plot/TimeTicks.h"

#include <algorithm>
#include <cmath>

namespace aaxtool
{

// The context is created from the surface, so the class must declare surface before cr: members
// are initialised in declaration order. The font face chosen here stays in force for later text,
// as the helpers below change only the size.
PlotCanvas::PlotCanvas(int height, const std::string& title)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPlotWidth, height)),
      cr(cairo_create(surface.get()))
{
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr.get(), 0.05, 0.05, 0.05);
    cairo_set_font_size(cr.get(), 15.0);
    cairo_move_to(cr.get(), kPlotLeft, 24);
    cairo_show_text(cr.get(), title.c_str());
}

void PlotCanvas::writePng(const std::string& path) const
{
    cairo_surface_flush(surface.get());
    // A surface that could not be created also ends up here, because cairo returns an object in an
    // error state rather than null.
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw ToolError("cannot write the plot " + path);
}

// The label's baseline is 8 pixels above the panel, so the caller must leave room there.
void panelFrame(cairo_t* cr, double top, double height, const std::string& label)
{
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.98);
    cairo_rectangle(cr, kPlotLeft, top, kPlotInnerWidth, height);
    // Keeps the rectangle as the current path, so that the stroke below can outline it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.65);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 13.0);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, kPlotLeft, top - 8);
    cairo_show_text(cr, label.c_str());
}

void scaleLine(cairo_t* cr, double y, const char* text)
{
    cairo_set_font_size(cr, 11.0);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, 6, y + 4);
    cairo_show_text(cr, text);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.55, 0.35);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, kPlotLeft, y);
    cairo_line_to(cr, kPlotLeft + kPlotInnerWidth, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
}

void levelScale(cairo_t* cr, double top, double bottom, const std::vector<LevelTick>& ticks)
{
    // Between y 105 and y 315, a tick at position 0.9 (6 dB under the top of a 60 dB scale) lies
    // at y 126.
    for (const auto& tick : ticks)
        scaleLine(cr, bottom + (top - bottom) * tick.position, tick.label.c_str());
}

// Paints in three passes: a pale fill down to the floor, a solid stepped outline, and red marks at
// the top. The pale fill lets channels drawn over each other show through.
void levelEnvelope(cairo_t* cr, double top, double bottom, const std::vector<double>& peaks,
                   const LevelScale& scale, PlotColour colour)
{
    // With fewer peaks than pixels each step is wider; the minimum of 1 avoids dividing by zero
    // for an empty list.
    const double width = kPlotInnerWidth / static_cast<double>(std::max<std::size_t>(1, peaks.size()));
    const auto xOf = [&](std::size_t i) { return kPlotLeft + width * static_cast<double>(i); };
    const auto yOf = [&](double peak) { return bottom + (top - bottom) * scale.position(peak); };
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.3);
    for (std::size_t i = 0; i < peaks.size(); ++i)
        if (!std::isnan(peaks[i]))
            cairo_rectangle(cr, xOf(i), yOf(peaks[i]), width, bottom - yOf(peaks[i]));
    cairo_fill(cr);

    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, 1.2);
    bool drawing = false;
    for (std::size_t i = 0; i < peaks.size(); ++i)
    {
        if (std::isnan(peaks[i]))
        {
            drawing = false;
            continue;
        }
        if (drawing)
            cairo_line_to(cr, xOf(i), yOf(peaks[i]));
        else
            cairo_move_to(cr, xOf(i), yOf(peaks[i]));
        // Holds the level across the whole column, so even a lone peak between two gaps leaves a
        // visible line.
        cairo_line_to(cr, xOf(i + 1), yOf(peaks[i]));
        drawing = true;
    }
    cairo_stroke(cr);

    cairo_set_source_rgb(cr, 0.85, 0.05, 0.05);
    // The scale stops at its top, so without the mark a sample over it would look the same as one
    // exactly at it.
    for (std::size_t i = 0; i < peaks.size(); ++i)
        if (!std::isnan(peaks[i]) && scale.aboveTop(peaks[i]))
            cairo_rectangle(cr, xOf(i), top - 1, width, 4);
    cairo_fill(cr);
}

void timeAxis(cairo_t* cr, double top, double height, double seconds)
{
    cairo_set_font_size(cr, 11.0);
    cairo_set_line_width(cr, 1.0);
    const double right = kPlotLeft + kPlotInnerWidth;
    for (const auto& tick : timeTicks(seconds))
    {
        // An empty render puts its ticks at the left edge instead of dividing by zero.
        const double x = seconds > 0.0 ? kPlotLeft + kPlotInnerWidth * tick.seconds / seconds : kPlotLeft;
        cairo_set_source_rgba(cr, 0.5, 0.5, 0.55, 0.35);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x, top + height + 4);
        cairo_stroke(cr);
        // Centred under its line, kept inside the panel's width at both ends.
        cairo_text_extents_t extents;
        cairo_text_extents(cr, tick.label.c_str(), &extents);
        const double start =
            std::clamp(x - extents.x_advance / 2, static_cast<double>(kPlotLeft), right - extents.x_advance);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, start, top + height + 14);
        cairo_show_text(cr, tick.label.c_str());
    }
}

// Returns the x at which a following entry on the same line can start. Text 80 pixels wide drawn
// at x 60 gives 60 + 14 + 80 + 18 = 172.
double legendEntry(cairo_t* cr, double x, double y, PlotColour colour, const std::string& text)
{
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_rectangle(cr, x, y - 9, 10, 10);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, x + 14, y);
    cairo_show_text(cr, text.c_str());
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return x + 14 + extents.x_advance + 18;
}

} // namespace aaxtool
