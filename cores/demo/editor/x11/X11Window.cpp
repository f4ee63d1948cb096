// The editor window on X11: a child of the host's window on a display connection of its own,
// painted with cairo. Its events are handled from the editor's idle; no thread is started.
#include "../NativeWindow.h"
#include "CairoCanvas.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <dlfcn.h>

#include <cstdint>

namespace demo::editor
{
namespace
{

// cairo and the libraries under it keep process-wide state that they never free when they are
// unloaded: pixman builds its implementation table when it loads, fontconfig its configuration
// when the first text is drawn. They came with this core, so a host that loads and frees the core
// again and again would lose that memory each time. Kept loaded once the core has brought them in,
// they set it up once per process.
bool keepGraphicsLibrariesLoaded()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&cairo_create), &info) == 0 || info.dli_fname == nullptr)
        return false;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}
[[maybe_unused]] const bool graphicsLibrariesKept = keepGraphicsLibrariesLoaded();

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct SurfaceDestroyer
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroyer>;

// Errors about the host's window must not end the host: Xlib's default handler exits.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

// The parent's attributes, or false when it is not a window on this display.
bool parentAttributes(Display* display, Window parent, XWindowAttributes& attributes)
{
    XSync(display, False);
    const auto previous = XSetErrorHandler(&ignoreError);
    const Status found = XGetWindowAttributes(display, parent, &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    return found != 0;
}

class X11Window final : public NativeWindow
{
public:
    X11Window(DisplayPtr display, Window window, SurfacePtr surface, WindowListener& listener)
        : display_(std::move(display)), window_(window), surface_(std::move(surface)), listener_(listener)
    {
    }

    ~X11Window() override
    {
        surface_.reset();
        XDestroyWindow(display_.get(), window_);
        XSync(display_.get(), False);
    }

    void setSize(int width, int height) override
    {
        XResizeWindow(display_.get(), window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        cairo_xlib_surface_set_size(surface_.get(), width, height);
        XFlush(display_.get());
        repaint();
    }

    void repaint() override { dirty_ = true; }

    void idle() override
    {
        while (XPending(display_.get()) > 0)
        {
            XEvent event;
            XNextEvent(display_.get(), &event);
            handle(event);
        }
        if (dirty_)
            paint();
    }

private:
    void handle(const XEvent& event)
    {
        switch (event.type)
        {
        case Expose:
            dirty_ = true;
            break;
        case ButtonPress:
            if (event.xbutton.button == Button1)
                listener_.mouseDown(event.xbutton.x, event.xbutton.y);
            break;
        case MotionNotify:
            if ((event.xmotion.state & Button1Mask) != 0)
                listener_.mouseDrag(event.xmotion.x, event.xmotion.y);
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1)
                listener_.mouseUp(event.xbutton.x, event.xbutton.y);
            break;
        default:
            break;
        }
    }

    void paint()
    {
        dirty_ = false;
        cairo_t* context = cairo_create(surface_.get());
        // Drawn off screen first, so a repaint never flickers.
        cairo_push_group(context);
        CairoCanvas canvas(context);
        listener_.paint(canvas);
        cairo_pop_group_to_source(context);
        cairo_paint(context);
        cairo_destroy(context);
        cairo_surface_flush(surface_.get());
        XFlush(display_.get());
    }

    DisplayPtr display_;
    Window window_;
    SurfacePtr surface_;
    WindowListener& listener_;
    bool dirty_ = true;
};

} // namespace

std::unique_ptr<NativeWindow> createNativeWindow(void* parent, int width, int height,
                                                 WindowListener& listener)
{
    if (parent == nullptr)
        return nullptr;
    DisplayPtr display(XOpenDisplay(nullptr));
    if (display == nullptr)
        return nullptr;
    const auto parentWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    XWindowAttributes attributes;
    if (!parentAttributes(display.get(), parentWindow, attributes))
        return nullptr;

    const int screen = XScreenNumberOfScreen(attributes.screen);
    const Window window = XCreateSimpleWindow(
        display.get(), parentWindow, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
        BlackPixel(display.get(), screen), BlackPixel(display.get(), screen));
    XSelectInput(display.get(), window,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask |
                     StructureNotifyMask);
    XMapWindow(display.get(), window);
    SurfacePtr surface(cairo_xlib_surface_create(display.get(), window, attributes.visual, width, height));
    XSync(display.get(), False);

    auto editorWindow = std::make_unique<X11Window>(std::move(display), window, std::move(surface), listener);
    editorWindow->idle(); // the first paint
    return editorWindow;
}

} // namespace demo::editor
