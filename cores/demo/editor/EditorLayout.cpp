/*
 * Computes rectangles in small-size units and scales them last, so painting and hit testing share
 * one geometry at both sizes. Rows are stacked by parameter index, and valueAt turns a position
 * along a control back into a parameter value.
 */
#include "EditorLayout.h"

#include "../ParameterModel.h"

#include <algorithm>

namespace demo::editor
{
namespace
{

constexpr int kMargin = 12;
constexpr int kFirstRow = 44;
constexpr int kRowHeight = 30;
constexpr int kControlHeight = 22;
constexpr int kNameWidth = 100;
constexpr int kControlX = 116;
constexpr int kControlWidth = 220;
constexpr int kValueX = 344;
constexpr int kValueWidth = 64;

} // namespace

Rect EditorLayout::title() const
{
    return {scaled(kMargin), scaled(8), scaled(300), scaled(24)};
}

Rect EditorLayout::sizeButton() const
{
    return {scaled(kValueX), scaled(8), scaled(kValueWidth), scaled(24)};
}

Rect EditorLayout::row(int parameter, int x, int width) const
{
    // Centres the control in its row: parameter 1 starts at 44 + 30 + (30 - 22) / 2 = 78, or 117
    // when large.
    const int top = kFirstRow + parameter * kRowHeight + (kRowHeight - kControlHeight) / 2;
    return {scaled(x), scaled(top), scaled(width), scaled(kControlHeight)};
}

Rect EditorLayout::name(int parameter) const
{
    return row(parameter, kMargin, kNameWidth);
}

Rect EditorLayout::control(int parameter) const
{
    return row(parameter, kControlX, kControlWidth);
}

Rect EditorLayout::value(int parameter) const
{
    return row(parameter, kValueX, kValueWidth);
}

Rect EditorLayout::segment(int parameter, int step) const
{
    const Rect whole = control(parameter);
    const int steps = std::max(parameterInfo(parameter).steps, 1);
    // Each right edge uses the formula of the next left edge, so rounding leaves no gaps: 220
    // pixels in three steps have edges at 0, 73, 146 and 220.
    const int left = whole.x + whole.width * step / steps;
    const int right = whole.x + whole.width * (step + 1) / steps;
    return {left, whole.y, right - left, whole.height};
}

int EditorLayout::controlAt(int x, int y) const
{
    for (int parameter = 0; parameter < kParameterCount; ++parameter)
        if (control(parameter).contains(x, y))
            return parameter;
    return -1;
}

float EditorLayout::valueAt(int parameter, int x) const
{
    const Rect area = control(parameter);
    const double position = std::clamp(static_cast<double>(x - area.x) / area.width, 0.0, 1.0);
    const int steps = parameterInfo(parameter).steps;
    if (steps == 0)
        return static_cast<float>(position);
    // At the right end position is 1.0, which would give a step equal to steps; the min keeps the
    // last one.
    return valueOfStep(std::min(static_cast<int>(position * steps), steps - 1), steps);
}

} // namespace demo::editor
