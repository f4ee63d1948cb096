/*
 * Draws with GDI on the device context given at construction. Each call makes the brush or font it
 * needs and deletes it before returning, so no GDI object is kept between calls.
 */
#include "GdiCanvas.h"

namespace demo::editor
{
namespace
{

COLORREF colourRef(Colour colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

RECT toRect(const Rect& rect)
{
    // RECT holds edges instead of sizes. GDI fills up to but not including right and bottom, which
    // matches Rect::contains.
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

} // namespace

void GdiCanvas::fillRect(const Rect& rect, Colour colour)
{
    const HBRUSH brush = CreateSolidBrush(colourRef(colour));
    const RECT area = toRect(rect);
    FillRect(context_, &area, brush);
    DeleteObject(brush);
}

void GdiCanvas::frameRect(const Rect& rect, Colour colour)
{
    const HBRUSH brush = CreateSolidBrush(colourRef(colour));
    const RECT area = toRect(rect);
    FrameRect(context_, &area, brush);
    DeleteObject(brush);
}

void GdiCanvas::drawText(const Rect& rect, const char* text, Colour colour, int pixelHeight, Align align)
{
    // A negative height asks for the character height, not the taller cell height.
    const HFONT font =
        CreateFontA(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, "Segoe UI");
    const HGDIOBJ previous = SelectObject(context_, font);
    SetBkMode(context_, TRANSPARENT);
    SetTextColor(context_, colourRef(colour));
    RECT area = toRect(rect);
    area.left += 4;
    area.right -= 4;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    format |= align == Align::centre ? DT_CENTER : align == Align::right ? DT_RIGHT : DT_LEFT;
    DrawTextA(context_, text, -1, &area, format);
    // A font must not be deleted while it is selected, so the previous one goes back first.
    SelectObject(context_, previous);
    DeleteObject(font);
}

} // namespace demo::editor
