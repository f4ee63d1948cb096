// The editor's window on the operating system: a child of the host's window that paints through
// a Canvas and reports the left mouse button. One backend per system, chosen by the build.
#pragma once

#include "Canvas.h"

#include <memory>

namespace demo::editor
{

class WindowListener
{
public:
    virtual ~WindowListener() = default;
    virtual void paint(Canvas& canvas) = 0;
    virtual void mouseDown(int x, int y) = 0;
    virtual void mouseDrag(int x, int y) = 0;
    virtual void mouseUp(int x, int y) = 0;
};

class NativeWindow
{
public:
    virtual ~NativeWindow() = default;
    virtual void setSize(int width, int height) = 0;
    // Asks for a paint; it happens by the next idle at the latest.
    virtual void repaint() = 0;
    // Handles what is pending for the window, without blocking.
    virtual void idle() = 0;
};

// A child window of `parent` (the host's window handle), or null when none can be made (no
// display, an invalid parent).
std::unique_ptr<NativeWindow> createNativeWindow(void* parent, int width, int height,
                                                 WindowListener& listener);

} // namespace demo::editor
