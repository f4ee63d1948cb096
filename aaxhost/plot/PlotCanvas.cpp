#include "aaxhost/plot/PlotCanvas.h"

#include "aaxhost/base/ToolError.h"

namespace aaxtool
{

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
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw ToolError("cannot write the plot " + path);
}

void panelFrame(cairo_t* cr, double top, double height, const std::string& label)
{
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.98);
    cairo_rectangle(cr, kPlotLeft, top, kPlotInnerWidth, height);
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

} // namespace aaxtool
