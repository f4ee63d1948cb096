// The test's parent window on Windows: a top-level window; mouse input goes to the core's child
// window as messages, handled at once.
#include "../TestParentWindow.h"

#include <windows.h>

namespace
{

// Plays the host's window with plain Win32 calls: create() makes a visible top-level window and
// hands it to this class, which owns it and destroys it at the end. Size queries and mouse input
// look up the core's window afresh through child(), so they follow it as the editor opens and
// closes.
class Win32ParentWindow final : public TestParentWindow
{
public:
    explicit Win32ParentWindow(HWND window) : window_(window) {}
    ~Win32ParentWindow() override { DestroyWindow(window_); }

    void* handle() const override { return window_; }
    bool hasChild() const override { return child() != nullptr; }

    void* destroyedWindowHandle() override
    {
        const HWND gone = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, window_, nullptr,
                                          GetModuleHandleA(nullptr), nullptr);
        DestroyWindow(gone);
        return gone;
    }

    void childSize(int& width, int& height) const override
    {
        width = height = 0;
        RECT area{};
        if (child() != nullptr && GetClientRect(child(), &area))
        {
            width = area.right - area.left;
            height = area.bottom - area.top;
        }
    }

    // SendMessageA returns only after the window procedure has handled the message, so its effect
    // can be checked without settle().
    void press(int x, int y) override { SendMessageA(child(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void drag(int x, int y) override { SendMessageA(child(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    // The button is already up when this message arrives, hence 0 instead of MK_LBUTTON.
    void release(int x, int y) override { SendMessageA(child(), WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

    void settle() override
    {
        MSG message;
        // The null window filter takes messages for every window of this thread, until none is
        // left.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

private:
    HWND child() const { return GetWindow(window_, GW_CHILD); }

    HWND window_;
};

} // namespace

std::unique_ptr<TestParentWindow> TestParentWindow::create(int width, int height)
{
    // Width and height include the frame and title bar, so the client area is smaller.
    const HWND window =
        CreateWindowExA(0, "STATIC", "Ombrette editor test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                        CW_USEDEFAULT, width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr)
        return nullptr;
    return std::make_unique<Win32ParentWindow>(window);
}
