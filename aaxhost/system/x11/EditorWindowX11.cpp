/*
 * Opens a plain X11 window to hold a plug-in's editor, follows its events and saves its visible
 * content as a PNG. X reports failed requests late and through one handler for the whole process,
 * so the handler only records them in a shared log. The window's methods then sync with the server
 * and turn an error on their own connection into a ToolError, while errors on other connections
 * are counted for the caller to ask about. The handler must be installed before the display opens,
 * and the log must know the connection before the first request.
 */
#include "aaxhost/system/EditorWindow.h"

#include "aaxhost/base/ToolError.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace aaxtool
{
namespace
{

// What the error handler saw. One window lives at a time; Xlib calls the handler on the thread
// that made the failing request, which for the window's connection is the tool's main thread.
struct ErrorLog
{
    // Null until the window's display is open; errors on a connection other than this one go to
    // the other count.
    Display* own = nullptr;
    std::string ownError; // the first error on the window's connection not yet reported
    int otherCount = 0;
    std::string otherFirst;
};

ErrorLog errorLog;

std::string describeError(Display* display, const XErrorEvent& event)
{
    char text[160] = {};
    XGetErrorText(display, event.error_code, text, sizeof(text));
    char request[80] = {};
    const std::string number = std::to_string(event.request_code);
    // The database lists request names under the opcode as text, such as "8" for X_MapWindow;
    // without an entry the number itself is the result.
    XGetErrorDatabaseText(display, "XRequest", number.c_str(), number.c_str(), request, sizeof(request));
    return std::string(text) + " in request " + request;
}

// Xlib's default handler would end the process. This one only takes notes, because a handler must
// not send requests on the failing display.
int recordError(Display* display, XErrorEvent* event)
{
    if (display == errorLog.own)
    {
        // Later errors often follow from the first, so the first stays until takeError() empties
        // the log.
        if (errorLog.ownError.empty())
            errorLog.ownError = describeError(display, *event);
    }
    else if (errorLog.otherCount++ == 0)
        errorLog.otherFirst = describeError(display, *event);
    return 0;
}

// Installs the handler for its own life and puts the previous one back, unless someone replaced
// the tool's meanwhile.
class ErrorTrap
{
public:
    ErrorTrap() : previous(XSetErrorHandler(&recordError)) { errorLog = ErrorLog{}; }
    ~ErrorTrap()
    {
        // Xlib shows the current handler only by replacing it, so the old one goes in first and a
        // stranger's handler is put back after.
        const XErrorHandler current = XSetErrorHandler(previous);
        if (current != &recordError)
            XSetErrorHandler(current);
        errorLog = ErrorLog{};
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    XErrorHandler previous;
};

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

class X11EditorWindow final : public EditorWindow
{
public:
    X11EditorWindow(int width, int height, const std::string& title) : display(XOpenDisplay(nullptr))
    {
        if (!display)
        {
            const char* name = std::getenv("DISPLAY");
            throw ToolError(std::string("cannot open the X display ") +
                            (name != nullptr ? name : "(DISPLAY is not set)") +
                            ": run it on a desktop or under xvfb-run");
        }
        errorLog.own = display.get();
        const int screen = DefaultScreen(display.get());
        window = XCreateSimpleWindow(display.get(), RootWindow(display.get(), screen), 0, 0,
                                     static_cast<unsigned>(windowSide(width)),
                                     static_cast<unsigned>(windowSide(height)), 0,
                                     BlackPixel(display.get(), screen), WhitePixel(display.get(), screen));
        XStoreName(display.get(), window, title.c_str());
        deleteMessage = XInternAtom(display.get(), "WM_DELETE_WINDOW", False);
        // Without this protocol a window manager closes the window by cutting the connection, and
        // Xlib then ends the process. With it, the close arrives as a message for processEvents().
        XSetWMProtocols(display.get(), window, &deleteMessage, 1);
        // Must come before the mapping, or the MapNotify awaited below could be missed.
        XSelectInput(display.get(), window, StructureNotifyMask);
        XMapWindow(display.get(), window);
        // Checked before the wait: if the window was refused, no MapNotify would come and the loop
        // would not end.
        check("make the editor window");
        // The plug-in's child window appears only in a mapped parent.
        XEvent event;
        do
            XNextEvent(display.get(), &event);
        while (event.type != MapNotify);
    }

    ~X11EditorWindow() override
    {
        XDestroyWindow(display.get(), window);
        XSync(display.get(), False);
    }

    void* nativeHandle() const override
    {
        // An X window is a number, not an address: it travels in the pointer's value and must not
        // be dereferenced.
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
    }

    void resize(double width, double height) override
    {
        const int w = windowSide(width), h = windowSide(height);
        XResizeWindow(display.get(), window, static_cast<unsigned>(w), static_cast<unsigned>(h));
        check("resize the editor window to " + std::to_string(w) + "x" + std::to_string(h));
    }

    bool processEvents() override
    {
        // XNextEvent blocks on an empty queue, so it is called only while events are pending. Once
        // a close message has come, `open` stays false for later calls too.
        while (XPending(display.get()) > 0)
        {
            XEvent event;
            XNextEvent(display.get(), &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteMessage)
                open = false;
        }
        return open;
    }

    void screenshot(const std::string& path) override
    {
        XSync(display.get(), False);
        XWindowAttributes attributes;
        XGetWindowAttributes(display.get(), window, &attributes);
        // Only what lies on the screen can be read.
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display.get(), window, attributes.root, 0, 0, &x, &y, &child);
        // XGetImage refuses an area that reaches off the screen. A window 800 wide at x = -50 on a
        // screen 1920 wide gives left = 50 and width = min(800, 1970) - 50 = 750.
        const int left = std::max(0, -x), top = std::max(0, -y);
        const int width = std::min(attributes.width, attributes.screen->width - x) - left;
        const int height = std::min(attributes.height, attributes.screen->height - y) - top;
        if (width <= 0 || height <= 0)
            throw ToolError("the editor window is not on the screen");
        XImage* image = XGetImage(display.get(), window, left, top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr)
        {
            XSync(display.get(), False);
            throw ToolError("cannot read the editor window's content" + takeError(": "));
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        // A surface cairo could not make has no data: the copy is skipped and the PNG write below
        // returns the error.
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int row = 0; row < height && data != nullptr; ++row)
        {
            auto* pixels = reinterpret_cast<uint32_t*>(data + row * stride);
            for (int column = 0; column < width; ++column)
            {
                const unsigned long pixel = XGetPixel(image, column, row);
                pixels[column] = channel(pixel, image->red_mask) << 16 |
                                 channel(pixel, image->green_mask) << 8 | channel(pixel, image->blue_mask);
            }
        }
        XDestroyImage(image);
        // Cairo has to be told that its pixels were changed behind its back.
        cairo_surface_mark_dirty(surface);
        const auto status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS)
            throw ToolError("cannot write the screenshot " + path);
    }

    std::string otherConnectionErrors() const override
    {
        if (errorLog.otherCount == 0)
            return {};
        return std::to_string(errorLog.otherCount) + " X error" + (errorLog.otherCount == 1 ? "" : "s") +
               " on the editor's own connection (first: " + errorLog.otherFirst + ")";
    }

private:
    // Fails with the first error the server reported for the window's requests so far.
    void check(const std::string& what)
    {
        // Requests are buffered and fail later; the sync waits until the server has handled them
        // and their errors are in the log.
        XSync(display.get(), False);
        if (!errorLog.ownError.empty())
            throw ToolError("the X server refused to " + what + takeError(": "));
    }

    static std::string takeError(const char* separator)
    {
        // The swap empties the log, so an error is reported once and the next one can be recorded.
        std::string error;
        std::swap(error, errorLog.ownError);
        return error.empty() ? error : separator + error;
    }

    // The 8-bit value of one colour channel of a TrueColor pixel.
    static uint32_t channel(unsigned long pixel, unsigned long mask)
    {
        // A mask without bits would give the loop below nothing to stop at.
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        // With the mask 0xF800 the shift is 11 and the maximum 31, so a channel value of 31
        // becomes 255 and 16 becomes 131.
        const unsigned long maximum = mask >> shift;
        return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / maximum);
    }

    ErrorTrap trap; // first in, last out: it outlives the display
    std::unique_ptr<Display, DisplayCloser> display;
    Window window = 0;
    Atom deleteMessage = 0;
    bool open = true;
};

} // namespace

std::unique_ptr<EditorWindow> EditorWindow::open(int width, int height, const std::string& title)
{
    return std::make_unique<X11EditorWindow>(width, height, title);
}

} // namespace aaxtool
