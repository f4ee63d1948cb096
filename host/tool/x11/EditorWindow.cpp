/*
 * Opens a top-level X11 window over its own display connection, hands out its ID for embedding,
 * and saves its pixels as a PNG. The factory returns only after the server reports the window
 * mapped, so a caller can embed into it at once. From then on the caller has to keep calling
 * processEvents, which drains the queue without blocking and notes a close request. The object
 * owns both window and connection.
 */
#include "EditorWindow.h"

#include "../ToolError.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <cstdlib>

namespace aaxtool
{
namespace
{

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

class X11EditorWindow final : public EditorWindow
{
public:
    X11EditorWindow(std::unique_ptr<Display, DisplayCloser> display_, Window window_, Atom deleteMessage_)
        : display(std::move(display_)), window(window_), deleteMessage(deleteMessage_)
    {
    }

    // The body runs before the members are destroyed, so the window goes while the connection is
    // still open.
    ~X11EditorWindow() override
    {
        XDestroyWindow(display.get(), window);
        XSync(display.get(), False);
    }

    void* nativeHandle() const override
    {
        // The ID is a number carried in a pointer type and must not be dereferenced.
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
    }

    void resize(int width, int height) override
    {
        XResizeWindow(display.get(), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display.get(), False);
    }

    bool processEvents() override
    {
        // XNextEvent blocks on an empty queue, so it is called only while events are pending.
        while (XPending(display.get()) > 0)
        {
            XEvent event;
            XNextEvent(display.get(), &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteMessage)
                open = false;
        }
        // Nothing sets this back to true, so a close request stays in force for later calls.
        return open;
    }

    void screenshot(const std::string& path) override
    {
        // Waits until the server has handled the requests already sent on this connection, so the
        // capture includes them.
        XSync(display.get(), False);
        XWindowAttributes attributes;
        XGetWindowAttributes(display.get(), window, &attributes);
        XImage* image = XGetImage(display.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            throw ToolError("cannot read the editor window's content");
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < attributes.height; ++y)
        {
            // Rows are stride bytes apart, so the offset is added to the byte pointer before the
            // cast.
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < attributes.width; ++x)
            {
                const unsigned long pixel = XGetPixel(image, x, y);
                row[x] = channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                         channel(pixel, image->blue_mask);
            }
        }
        XDestroyImage(image);
        // Cairo has to be told that the pixels were written directly, not through its drawing
        // calls.
        cairo_surface_mark_dirty(surface);
        const auto status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS)
            throw ToolError("cannot write the screenshot " + path);
    }

private:
    // The 8-bit value of one colour channel of a TrueColor pixel.
    static uint32_t channel(unsigned long pixel, unsigned long mask)
    {
        // An empty mask has no set bit, so the shift loop below would never find its end.
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const unsigned long maximum = mask >> shift;
        // Scales the field to 0..255: mask 0xF800 gives shift 11 and maximum 31, so a field of 16
        // becomes 16 * 255 / 31 = 131.
        return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / maximum);
    }

    std::unique_ptr<Display, DisplayCloser> display;
    Window window;
    Atom deleteMessage;
    bool open = true;
};

} // namespace

std::unique_ptr<EditorWindow> EditorWindow::open(int width, int height, const std::string& title)
{
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
    {
        const char* name = std::getenv("DISPLAY");
        throw ToolError(std::string("cannot open the X display ") +
                        (name != nullptr ? name : "(DISPLAY is not set)") +
                        ": run it on a desktop or under xvfb-run");
    }
    const int screen = DefaultScreen(display.get());
    const Window window =
        XCreateSimpleWindow(display.get(), RootWindow(display.get(), screen), 0, 0,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                            BlackPixel(display.get(), screen), WhitePixel(display.get(), screen));
    XStoreName(display.get(), window, title.c_str());
    Atom deleteMessage = XInternAtom(display.get(), "WM_DELETE_WINDOW", False);
    // Makes the window manager send a message on close, which processEvents recognises, instead of
    // cutting the connection.
    XSetWMProtocols(display.get(), window, &deleteMessage, 1);
    // Must come before XMapWindow: without this selection no MapNotify arrives and the loop below
    // waits forever.
    XSelectInput(display.get(), window, StructureNotifyMask);
    XMapWindow(display.get(), window);
    // The plug-in's child window appears only in a mapped parent.
    XEvent event;
    do
        XNextEvent(display.get(), &event);
    while (event.type != MapNotify);
    return std::make_unique<X11EditorWindow>(std::move(display), window, deleteMessage);
}

} // namespace aaxtool
