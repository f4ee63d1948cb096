// What the editor draws with: rectangles and single lines of text. Each window backend supplies
// one over its own drawing library.
#pragma once

#include <cstdint>

namespace demo::editor
{

struct Colour
{
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

enum class Align
{
    left,
    centre,
    right
};

class Canvas
{
public:
    virtual ~Canvas() = default;
    virtual void fillRect(const Rect& rect, Colour colour) = 0;
    virtual void frameRect(const Rect& rect, Colour colour) = 0;
    // One line, vertically centred in `rect`; `pixelHeight` is the font's size.
    virtual void drawText(const Rect& rect, const char* text, Colour colour, int pixelHeight,
                          Align align) = 0;
};

} // namespace demo::editor
