/*
 * Draws rectangles and text through the cairo context given at construction. Each drawing call
 * sets its own colour, so none depends on the colour left by another.
 */
#include "CairoCanvas.h"

namespace demo::editor
{

void CairoCanvas::setColour(Colour colour)
{
    cairo_set_source_rgb(context_, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

void CairoCanvas::fillRect(const Rect& rect, Colour colour)
{
    setColour(colour);
    cairo_rectangle(context_, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(context_);
}

void CairoCanvas::frameRect(const Rect& rect, Colour colour)
{
    setColour(colour);
    cairo_set_line_width(context_, 1.0);
    // Half-pixel offsets put the one-pixel line on whole pixels.
    cairo_rectangle(context_, rect.x + 0.5, rect.y + 0.5, rect.width - 1.0, rect.height - 1.0);
    cairo_stroke(context_);
}

void CairoCanvas::drawText(const Rect& rect, const char* text, Colour colour, int pixelHeight, Align align)
{
    // A cairo clip can only be narrowed, so save and restore are what end the clip to this
    // rectangle.
    cairo_save(context_);
    cairo_rectangle(context_, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(context_);
    cairo_select_font_face(context_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context_, pixelHeight);
    cairo_text_extents_t extents;
    cairo_text_extents(context_, text, &extents);
    double x = rect.x + 4.0;
    if (align == Align::centre)
        x = rect.x + (rect.width - extents.x_advance) / 2.0;
    else if (align == Align::right)
        x = rect.x + rect.width - 4.0 - extents.x_advance;
    // This is the baseline, with y_bearing negative above it. For a rectangle at 48, 22 high, and
    // text with bearing -10 and height 12, it is 59 - (-10 + 6) = 63, so the ink spans 53 to 65
    // around the middle.
    const double y = rect.y + rect.height / 2.0 - (extents.y_bearing + extents.height / 2.0);
    setColour(colour);
    cairo_move_to(context_, x, y);
    cairo_show_text(context_, text);
    cairo_restore(context_);
}

} // namespace demo::editor
