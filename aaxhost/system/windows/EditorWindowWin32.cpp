/*
 * Shows a top-level Win32 window for an editor and saves what the screen shows of it as a PNG. The
 * caller has to keep calling processEvents(), since this code takes posted messages off the queue
 * only there, screenshot() included. A close request reaches windowProcedure, which sets the
 * object's flag through a pointer in the window's user data; processEvents() then returns false.
 * Windows ties a window to the thread that made it, so opening, pumping and destruction belong on
 * one thread.
 */
#include "aaxhost/system/EditorWindow.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/system/windows/SystemError.h"
#include "aaxhost/system/windows/WideText.h"

#include <windows.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace aaxtool
{
namespace
{

constexpr wchar_t kClassName[] = L"AaxhostEditorWindow";
// Creation and outerSize() share this style, or the computed frame would not fit the real one.
// WS_CLIPCHILDREN keeps the window's background from being painted over the editor's child
// windows.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing is the user's word that the tool should end: the window stays until the tool goes.
    if (message == WM_CLOSE)
    {
        // Null until the constructor stores the pointer, which it can do only after
        // CreateWindowExW has already sent messages here.
        if (auto* closed = reinterpret_cast<bool*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            *closed = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerClass()
{
    // The static runs the registration once, however many windows are opened; a class that already
    // exists under this name counts as success.
    static const bool registered = []
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered)
        throw ToolError("cannot make the editor window: " + lastSystemError());
}

// The outer size of a window whose client area is `width` x `height`.
SIZE outerSize(int width, int height)
{
    RECT area{0, 0, width, height};
    // Grows the rectangle outwards, so left and top turn negative: with 8-pixel borders and 31
    // pixels above, 800x600 becomes {-8, -31, 808, 608}, an outer size of 816x639.
    AdjustWindowRectEx(&area, kStyle, FALSE, 0);
    return {area.right - area.left, area.bottom - area.top};
}

class Win32EditorWindow final : public EditorWindow
{
public:
    Win32EditorWindow(int width, int height, const std::string& title)
    {
        registerClass();
        const SIZE outer = outerSize(windowSide(width), windowSide(height));
        window = CreateWindowExW(0, kClassName, wideText(title).c_str(), kStyle, 0, 0, outer.cx, outer.cy,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (window == nullptr)
            throw ToolError("cannot make the editor window: " + lastSystemError());
        // The window keeps the address of a member, so the object must not move while the window
        // lives; open() makes it on the heap.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&closed));
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }

    ~Win32EditorWindow() override { DestroyWindow(window); }

    void* nativeHandle() const override { return window; }

    void resize(double width, double height) override
    {
        const int w = windowSide(width), h = windowSide(height);
        const SIZE outer = outerSize(w, h);
        if (!SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
            throw ToolError("the system refused to resize the editor window to " + std::to_string(w) + "x" +
                            std::to_string(h) + ": " + lastSystemError());
    }

    bool processEvents() override
    {
        MSG message;
        // The null window takes messages for every window of this thread, the editor's children
        // among them. The loop ends once the queue is empty, without waiting.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Nothing resets the flag, so after one close request each later call returns false too.
        return !closed;
    }

    void screenshot(const std::string& path) override
    {
        // What the screen shows of the client area, the editor's own windows included: read from
        // the screen, like a user's screenshot, so that every child's drawing is in it.
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Handles what the repaint left in the queue before the pixels are read. The result can be
        // dropped, because a close request stays recorded in the flag.
        processEvents();
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        const int screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
        const int screenLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int screenTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
        // Cuts the client area to the virtual screen, which spans all monitors and may start at
        // negative coordinates. With the screen starting at 0, an 800-pixel client at x = -50
        // gives left 0, right 750 and width 750.
        const int left = std::max<int>(origin.x, screenLeft);
        const int top = std::max<int>(origin.y, screenTop);
        const int right = std::min<int>(origin.x + client.right, screenLeft + screenWidth);
        const int bottom = std::min<int>(origin.y + client.bottom, screenTop + screenHeight);
        const int width = right - left, height = bottom - top;
        if (width <= 0 || height <= 0)
            throw ToolError("the editor window is not on the screen");

        const std::vector<std::uint32_t> pixels = readScreen(left, top, width, height);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        // Null when cairo could not make the surface; the copy is then skipped and the PNG write
        // returns the surface's error, which ends in the throw below.
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Both are 32-bit pixels 0x00RRGGBB, rows top first.
        for (int row = 0; row < height && data != nullptr; ++row)
            std::memcpy(data + row * stride, pixels.data() + static_cast<std::size_t>(row) * width,
                        static_cast<std::size_t>(width) * 4);
        // Cairo has to be told that its pixels were changed directly, not through its drawing
        // calls.
        cairo_surface_mark_dirty(surface);
        const auto status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS)
            throw ToolError("cannot write the screenshot " + path);
    }

    std::string otherConnectionErrors() const override { return {}; }

private:
    static std::vector<std::uint32_t> readScreen(int left, int top, int width, int height)
    {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        bool read = false;
        if (memory != nullptr && bitmap != nullptr)
        {
            const HGDIOBJ previous = SelectObject(memory, bitmap);
            read = BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY) != 0;
            // GetDIBits requires that the bitmap is not selected into a device context, so the
            // previous one goes back first.
            SelectObject(memory, previous);
            BITMAPINFO format{};
            format.bmiHeader.biSize = sizeof(format.bmiHeader);
            format.bmiHeader.biWidth = width;
            format.bmiHeader.biHeight = -height; // top row first
            format.bmiHeader.biPlanes = 1;
            format.bmiHeader.biBitCount = 32;
            format.bmiHeader.biCompression = BI_RGB;
            read = read && GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &format,
                                     DIB_RGB_COLORS) == height;
        }
        // The error text is taken before the cleanup calls, which may overwrite the system's last
        // error.
        const std::string error = read ? std::string() : lastSystemError();
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        if (memory != nullptr)
            DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        if (!read)
            throw ToolError("cannot read the editor window's content: " + error);
        // The top byte of a 32-bit BI_RGB pixel has no defined meaning, so it is cleared:
        // 0xFF336699 becomes 0x00336699.
        for (auto& pixel : pixels)
            pixel &= 0x00FFFFFFu;
        return pixels;
    }

    HWND window = nullptr;
    bool closed = false;
};

} // namespace

std::unique_ptr<EditorWindow> EditorWindow::open(int width, int height, const std::string& title)
{
    return std::make_unique<Win32EditorWindow>(width, height, title);
}

} // namespace aaxtool
