// The editor's canvas over a GDI device context.
#pragma once

#include "../Canvas.h"

#include <windows.h>

namespace demo::editor
{

class GdiCanvas final : public Canvas
{
public:
    explicit GdiCanvas(HDC context) : context_(context) {}

    void fillRect(const Rect& rect, Colour colour) override;
    void frameRect(const Rect& rect, Colour colour) override;
    void drawText(const Rect& rect, const char* text, Colour colour, int pixelHeight, Align align) override;

private:
    HDC context_;
};

} // namespace demo::editor
