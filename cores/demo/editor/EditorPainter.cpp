/*
 * Paints the whole editor from the layout and values handed in, keeping no state between calls.
 * The background goes first and everything else is drawn over it. The step count picks each
 * control: two give a switch, none a bar, any other count a row of segments. Only the bar gets
 * value text beside it, as the others show their state within the control.
 */
#include "EditorPainter.h"

#include <cstring>

namespace demo::editor
{
namespace
{

constexpr Colour kBackground{28, 30, 36};
constexpr Colour kTitle{236, 214, 160};
constexpr Colour kText{214, 218, 226};
constexpr Colour kDim{120, 126, 140};
constexpr Colour kTrack{48, 52, 62};
constexpr Colour kFill{86, 156, 214};
constexpr Colour kSelected{214, 158, 86};
constexpr Colour kFrame{90, 96, 110};

void paintBar(Canvas& canvas, const Rect& area, float value)
{
    canvas.fillRect(area, kTrack);
    // Adding 0.5 rounds to the nearest pixel: a 330-pixel bar at 0.25 gives 82.5 + 0.5, so 83 are
    // filled. The value must lie in 0 to 1 for the fill to stay inside the area.
    const Rect filled{area.x, area.y, static_cast<int>(area.width * value + 0.5f), area.height};
    canvas.fillRect(filled, kFill);
    canvas.frameRect(area, kFrame);
}

void paintSegments(Canvas& canvas, const EditorLayout& layout, int parameter, float value, int fontHeight)
{
    const int steps = parameterInfo(parameter).steps;
    const int selected = stepOf(value, steps);
    for (int step = 0; step < steps; ++step)
    {
        const Rect area = layout.segment(parameter, step);
        canvas.fillRect(area, step == selected ? kSelected : kTrack);
        canvas.frameRect(area, kFrame);
        // The selected segment is bright, so its text takes the dark background colour to stay
        // readable.
        canvas.drawText(area, stepName(parameter, step), step == selected ? kBackground : kText, fontHeight,
                        Align::centre);
    }
}

void paintSwitch(Canvas& canvas, const Rect& area, bool on, int fontHeight)
{
    // The knob covers the right half when on and the left half when off; in a 220-pixel control,
    // on starts 110 pixels in.
    const Rect knob{on ? area.x + area.width / 2 : area.x, area.y, area.width / 2, area.height};
    canvas.fillRect(area, kTrack);
    canvas.fillRect(knob, on ? kSelected : kDim);
    canvas.frameRect(area, kFrame);
    canvas.drawText(knob, on ? "On" : "Off", kBackground, fontHeight, Align::centre);
}

} // namespace

void paintEditor(Canvas& canvas, const EditorLayout& layout, const std::array<float, kParameterCount>& values)
{
    const int fontHeight = layout.scaled(13);
    canvas.fillRect({0, 0, layout.width(), layout.height()}, kBackground);
    canvas.drawText(layout.title(), "LKH Ombrette  tremolo / auto-pan", kTitle, layout.scaled(15),
                    Align::left);
    const Rect button = layout.sizeButton();
    canvas.fillRect(button, kTrack);
    canvas.frameRect(button, kFrame);
    canvas.drawText(button, layout.large() ? "Smaller" : "Larger", kText, fontHeight, Align::centre);

    for (int parameter = 0; parameter < kParameterCount; ++parameter)
    {
        const ParameterInfo& info = parameterInfo(parameter);
        const float value = values[static_cast<std::size_t>(parameter)];
        canvas.drawText(layout.name(parameter), info.name, kText, fontHeight, Align::left);
        // Two steps must be tested before the general stepped case, which would draw them as two
        // segments.
        if (info.steps == 2)
            paintSwitch(canvas, layout.control(parameter), syncOn(value), fontHeight);
        else if (info.steps > 0)
            paintSegments(canvas, layout, parameter, value, fontHeight);
        else
            paintBar(canvas, layout.control(parameter), value);

        if (info.steps == 0)
        {
            char text[40];
            char display[17];
            formatDisplay(parameter, value, display, sizeof(display));
            copyText(text, display, sizeof(text));
            if (info.label[0] != '\0')
            {
                const std::size_t length = std::strlen(text);
                // The space overwrites the terminator, so the copy of the label has to end the
                // string again. Its room is what remains: after a four-character display, 40 - 4 -
                // 1 = 35 bytes.
                text[length] = ' ';
                copyText(text + length + 1, info.label, sizeof(text) - length - 1);
            }
            canvas.drawText(layout.value(parameter), text, kText, fontHeight, Align::right);
        }
    }
}

} // namespace demo::editor
