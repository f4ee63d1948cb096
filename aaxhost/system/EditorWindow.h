// The host's plug-in window: a top-level window that the plug-in's editor opens into (its native
// handle, an X11 Window ID or a Win32 HWND, travels as the view container's native pointer), kept
// alive by the tool's loop and photographed into a PNG.
//
// On X11, while a window lives, the tool's own Xlib error handler is installed (the previous one is
// put back afterwards): an error on the window's connection becomes a ToolError of the operation
// that caused it instead of Xlib's default handler ending the process, and errors on the process's
// other connections (a core's editor opens its own) are collected for a warning.
#pragma once

#include <memory>
#include <string>

namespace aaxtool
{

// The largest side the tool gives a window; an editor that asks for more is shown cut.
constexpr int kMaxWindowSide = 16384;

// A side an editor asked for, as a window can have it: at least 1 (also for a negative side or
// no number), at most kMaxWindowSide.
int windowSide(double side);

class EditorWindow
{
public:
    // Fails (ToolError) when no display can be opened or the window cannot be made; the size is
    // clamped (windowSide).
    static std::unique_ptr<EditorWindow> open(int width, int height, const std::string& title);
    virtual ~EditorWindow() = default;

    // The X11 Window ID or the HWND, as the view container hands it to the plug-in.
    virtual void* nativeHandle() const = 0;
    // Clamps each side (windowSide); fails (ToolError) when the window system refuses the size.
    virtual void resize(double width, double height) = 0;
    // Handles pending events; false once the user closed the window.
    virtual bool processEvents() = 0;
    // The part of the window's content that lies on the screen, children included; fails
    // (ToolError) when it cannot be read or written.
    virtual void screenshot(const std::string& path) = 0;
    // The X errors the process's other connections met while the window lived, described; empty
    // when there were none (always on Windows).
    virtual std::string otherConnectionErrors() const = 0;
};

} // namespace aaxtool
