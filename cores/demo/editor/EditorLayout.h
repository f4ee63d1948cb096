// Where everything sits in the editor, at its small or large size: a title bar with the size
// button, then one row per parameter (name, control, value text).
#pragma once

#include "Canvas.h"

namespace demo::editor
{

class EditorLayout
{
public:
    static constexpr int kBaseWidth = 420;
    static constexpr int kBaseHeight = 300;

    explicit EditorLayout(bool large = false) : large_(large) {}

    bool large() const { return large_; }
    int width() const { return scaled(kBaseWidth); }
    int height() const { return scaled(kBaseHeight); }

    Rect title() const;
    Rect sizeButton() const;
    Rect name(int parameter) const;
    Rect control(int parameter) const;
    Rect value(int parameter) const;
    // The part of a stepped parameter's control that selects `step`.
    Rect segment(int parameter, int step) const;

    // The parameter whose control holds the point, or -1.
    int controlAt(int x, int y) const;
    // The value a horizontal position on a control stands for; stepped parameters snap to the
    // step of the segment under it.
    float valueAt(int parameter, int x) const;

    int scaled(int length) const { return large_ ? length * 3 / 2 : length; }

private:
    Rect row(int parameter, int x, int width) const;

    bool large_;
};

} // namespace demo::editor
