/*
 * Mouse gestures become begin, perform and end calls on the controller. Each paint stores a
 * snapshot of the values, and idle compares it with the live ones to decide whether to repaint.
 * The window calls back through the listener interface handed over at creation. A drag in progress
 * is kept as a parameter index, with -1 for none.
 */
#include "Editor.h"

#include "EditorPainter.h"

namespace demo::editor
{

Editor::Editor(EditorController& controller) : controller_(controller)
{
    updateRect();
}

Editor::~Editor()
{
    close();
}

bool Editor::open(void* parent)
{
    close();
    // The window may call paint before this returns, while window_ is still null.
    window_ = createNativeWindow(parent, layout_.width(), layout_.height(), *this);
    return window_ != nullptr;
}

void Editor::close()
{
    // Closing in mid-drag still ends the gesture, so the host gets an end for the begin sent on
    // mouse down.
    if (dragging_ >= 0)
        controller_.endEdit(dragging_);
    dragging_ = -1;
    window_.reset();
}

void Editor::idle()
{
    if (window_ == nullptr)
        return;
    if (currentValues() != shown_)
        window_->repaint(); // changed by the host, automation or a program
    window_->idle();
}

void Editor::paint(Canvas& canvas)
{
    shown_ = currentValues();
    paintEditor(canvas, layout_, shown_);
}

void Editor::mouseDown(int x, int y)
{
    if (layout_.sizeButton().contains(x, y))
    {
        toggleSize();
        return;
    }
    const int parameter = layout_.controlAt(x, y);
    if (parameter < 0)
        return;
    controller_.beginEdit(parameter);
    if (parameterInfo(parameter).steps == 2)
    {
        // A switch flips on a click and takes no drag.
        controller_.performEdit(parameter, syncOn(controller_.parameterValue(parameter)) ? 0.0f : 1.0f);
        controller_.endEdit(parameter);
    }
    else
    {
        dragging_ = parameter;
        controller_.performEdit(parameter, layout_.valueAt(parameter, x));
    }
    window_->repaint();
}

void Editor::mouseDrag(int x, int /*y*/)
{
    if (dragging_ < 0)
        return;
    const float value = layout_.valueAt(dragging_, x);
    if (value != controller_.parameterValue(dragging_))
    {
        controller_.performEdit(dragging_, value);
        window_->repaint();
    }
}

void Editor::mouseUp(int x, int y)
{
    if (dragging_ < 0)
        return;
    // The release point counts as a last move, so the final value goes out before the gesture
    // ends.
    mouseDrag(x, y);
    controller_.endEdit(dragging_);
    dragging_ = -1;
}

void Editor::toggleSize()
{
    layout_ = EditorLayout(!layout_.large());
    updateRect();
    controller_.requestSize(layout_.width(), layout_.height());
    if (window_ != nullptr)
    {
        window_->setSize(layout_.width(), layout_.height());
        window_->repaint();
    }
}

void Editor::updateRect()
{
    // ERect runs top, left, bottom, right, so height comes before width: 300, then 420 at the
    // small size.
    rect_ = ERect{0, 0, static_cast<VstInt16>(layout_.height()), static_cast<VstInt16>(layout_.width())};
}

std::array<float, kParameterCount> Editor::currentValues() const
{
    std::array<float, kParameterCount> values{};
    for (int parameter = 0; parameter < kParameterCount; ++parameter)
        values[static_cast<std::size_t>(parameter)] = controller_.parameterValue(parameter);
    return values;
}

} // namespace demo::editor
