// The test's parent window on X11, on a display connection of its own; mouse input goes to the
// core's child window as sent events.
#include "../TestParentWindow.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace
{

// Plays the host's window over Xlib: create() opens a connection and maps a window, and this class
// then owns both. The core's window is asked for from the server through child() on each use, so
// nothing is remembered between an editor's closing and the next opening. Mouse input is built by
// hand and sent to that window, and XSync after each step makes sure the server has processed it
// before the test goes on.
class X11ParentWindow final : public TestParentWindow
{
public:
    X11ParentWindow(Display* display, Window window) : display_(display), window_(window) {}

    ~X11ParentWindow() override
    {
        // The window goes first, because destroying it needs the connection that the next line
        // closes.
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

    void* handle() const override { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_)); }

    void* destroyedWindowHandle() override
    {
        const Window gone = XCreateSimpleWindow(display_, window_, 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(display_, gone);
        // Xlib buffers requests, so without this the server might not have destroyed the window
        // yet when the caller uses its id.
        XSync(display_, False);
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(gone));
    }

    bool hasChild() const override { return child() != 0; }

    void childSize(int& width, int& height) const override
    {
        width = height = 0;
        const Window found = child();
        XWindowAttributes attributes;
        if (found != 0 && XGetWindowAttributes(display_, found, &attributes) != 0)
        {
            width = attributes.width;
            height = attributes.height;
        }
    }

    void press(int x, int y) override { sendButton(ButtonPress, ButtonPressMask, x, y, 0); }
    // X reports the button state from just before the event: a press carries 0, while a release
    // still carries Button1Mask.
    void release(int x, int y) override { sendButton(ButtonRelease, ButtonReleaseMask, x, y, Button1Mask); }

    void drag(int x, int y) override
    {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.display = display_;
        event.xmotion.window = child();
        event.xmotion.root = DefaultRootWindow(display_);
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = Button1Mask;
        event.xmotion.same_screen = True;
        // With propagation off, the event goes only to clients that selected Button1MotionMask on
        // the child itself, and not to its ancestors.
        XSendEvent(display_, event.xmotion.window, False, Button1MotionMask, &event);
        XSync(display_, False);
    }

    // This waits for the server only; the core still has to read the events from its own queue.
    void settle() override { XSync(display_, False); }

private:
    Window child() const
    {
        XSync(display_, False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        // XQueryTree lists children from bottom to top, so with several this is the lowest one.
        if (XQueryTree(display_, window_, &root, &parent, &children, &count) != 0 && count > 0)
            found = children[0];
        // The list belongs to the caller, and it is null when there are no children.
        if (children != nullptr)
            XFree(children);
        return found;
    }

    void sendButton(int type, long mask, int x, int y, unsigned state)
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display_;
        event.xbutton.window = child();
        event.xbutton.root = DefaultRootWindow(display_);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.state = state;
        event.xbutton.same_screen = True;
        XSendEvent(display_, event.xbutton.window, False, mask, &event);
        XSync(display_, False);
    }

    Display* display_;
    Window window_;
};

} // namespace

std::unique_ptr<TestParentWindow> TestParentWindow::create(int width, int height)
{
    // The null name makes Xlib use the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XMapWindow(display, window);
    XSync(display, False);
    return std::make_unique<X11ParentWindow>(display, window);
}
