// The editor window on Windows: a child window of the host's window, of a class registered by
// this module for as long as one of its windows exists, painted with GDI through an off-screen
// bitmap. Its messages come through the host's message loop.
#include "../NativeWindow.h"
#include "GdiCanvas.h"

#include <windows.h>
#include <windowsx.h>

namespace demo::editor
{
namespace
{

constexpr const char* kClassName = "LKHOmbretteDemoEditor";
// Counts the shares held in the window class, one per Win32Window object. It is a plain int, so
// windows must be made and destroyed on one thread.
int windowsOfClass = 0;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Finds the module that holds this code from the address of a function in it, as
// GetModuleHandle(nullptr) would give the host's executable. The flags leave the module's load
// count alone, so asking does not keep it loaded.
HINSTANCE thisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&windowProcedure), &module);
    return module;
}

// Takes a share in the window class and registers it for the first one. A failure gives the share
// back, so unregisterClass must follow only a success.
bool registerClass()
{
    if (windowsOfClass++ > 0)
        return true;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = thisModule();
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    {
        --windowsOfClass;
        return false;
    }
    return true;
}

// The class goes with its last window, so that no class outlives the module's code.
void unregisterClass()
{
    if (--windowsOfClass == 0)
        UnregisterClassA(kClassName, thisModule());
}

class Win32Window final : public NativeWindow
{
public:
    // Expects a share already taken by registerClass; the destructor gives it back even when
    // create has failed.
    explicit Win32Window(WindowListener& listener) : listener_(listener) {}

    ~Win32Window() override
    {
        if (window_ != nullptr)
        {
            // Clears the back pointer first, so messages sent during DestroyWindow get default
            // handling and do not reach an object being destroyed.
            SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
        // Has to follow DestroyWindow, since a class cannot be unregistered while one of its
        // windows exists.
        unregisterClass();
    }

    bool create(HWND parent, int width, int height)
    {
        window_ = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width,
                                  height, parent, nullptr, thisModule(), this);
        return window_ != nullptr;
    }

    void setSize(int width, int height) override
    {
        SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        repaint();
    }

    void repaint() override { InvalidateRect(window_, nullptr, FALSE); }

    // Paints at once when something is pending, also where the host's loop is slow to do so.
    void idle() override { UpdateWindow(window_); }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message)
        {
        // Reports the erase as done, so no background is painted ahead of the full repaint.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            paint();
            return 0;
        case WM_LBUTTONDOWN:
            // Capture keeps moves and the release coming here when the pointer leaves the window
            // in mid-drag.
            SetCapture(window_);
            listener_.mouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSEMOVE:
            // A captured pointer can be left of or above the window; GET_X_LPARAM and GET_Y_LPARAM
            // keep the sign of such coordinates.
            if ((wParam & MK_LBUTTON) != 0)
                listener_.mouseDrag(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == window_)
                ReleaseCapture();
            listener_.mouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        default:
            return DefWindowProcA(window_, message, wParam, lParam);
        }
    }

    void attach(HWND window) { window_ = window; }

private:
    void paint()
    {
        PAINTSTRUCT paintInfo;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        const HDC screen = BeginPaint(window_, &paintInfo);
        RECT client;
        GetClientRect(window_, &client);
        const int width = client.right - client.left;
        const int height = client.bottom - client.top;
        // Drawn off screen first, so a repaint never flickers.
        const HDC memory = CreateCompatibleDC(screen);
        // Made from the screen context, because a new memory context holds a monochrome bitmap and
        // would give another one.
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        GdiCanvas canvas(memory);
        listener_.paint(canvas);
        BitBlt(screen, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        EndPaint(window_, &paintInfo);
    }

    WindowListener& listener_;
    HWND window_ = nullptr;
};

// Passes messages to the object stored in the window's user data. WM_NCCREATE stores it from the
// creation parameter; messages before that, or after the destructor has cleared it, get default
// handling.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        auto* owner = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        // CreateWindowExA has not returned yet, so window_ is set here for handle to use during
        // creation.
        owner->attach(window);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    }
    auto* owner = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (owner == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    return owner->handle(message, wParam, lParam);
}

} // namespace

std::unique_ptr<NativeWindow> createNativeWindow(void* parent, int width, int height,
                                                 WindowListener& listener)
{
    // registerClass comes last, so a bad parent takes no share that nothing would give back.
    if (parent == nullptr || !IsWindow(static_cast<HWND>(parent)) || !registerClass())
        return nullptr;
    auto window = std::make_unique<Win32Window>(listener);
    if (!window->create(static_cast<HWND>(parent), width, height))
        return nullptr; // its destructor gives the class back
    return window;
}

} // namespace demo::editor
