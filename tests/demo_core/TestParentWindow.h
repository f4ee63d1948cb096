// A window of the test's own that plays the host's editor window: the core's editor opens inside
// it, and the test finds the core's child window, reads its size and sends it mouse input. One
// implementation per window system, chosen by the build.
#pragma once

#include <memory>

class TestParentWindow
{
public:
    virtual ~TestParentWindow() = default;

    // Null when there is no display to open a window on.
    static std::unique_ptr<TestParentWindow> create(int width, int height);

    // The handle effEditOpen takes.
    virtual void* handle() const = 0;
    // The handle of a window that existed a moment ago and no longer does.
    virtual void* destroyedWindowHandle() = 0;
    virtual bool hasChild() const = 0;
    // The child's size, or 0 x 0 without a child.
    virtual void childSize(int& width, int& height) const = 0;
    // Left-button input to the child, at child coordinates.
    virtual void press(int x, int y) = 0;
    virtual void drag(int x, int y) = 0;
    virtual void release(int x, int y) = 0;
    // Lets what was sent reach its windows.
    virtual void settle() = 0;
};
