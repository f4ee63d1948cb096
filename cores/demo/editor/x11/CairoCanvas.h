// The editor's canvas over a cairo context.
#pragma once

#include "../Canvas.h"

#include <cairo.h>

namespace demo::editor
{

class CairoCanvas final : public Canvas
{
public:
    explicit CairoCanvas(cairo_t* context) : context_(context) {}

    void fillRect(const Rect& rect, Colour colour) override;
    void frameRect(const Rect& rect, Colour colour) override;
    void drawText(const Rect& rect, const char* text, Colour colour, int pixelHeight, Align align) override;

private:
    // Replaces the context's source, which the next fill, stroke or text then uses.
    void setColour(Colour colour);

    // Borrowed: the canvas neither references nor destroys it, so it must outlive the canvas.
    cairo_t* context_;
};

} // namespace demo::editor
