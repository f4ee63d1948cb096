// The host's plug-in window on X11: a top-level window that the plug-in's editor opens into
// (its Window ID travels as the view container's native pointer), kept alive by the tool's loop
// and photographed into a PNG.
#pragma once

#include <memory>
#include <string>

namespace aaxtool
{

class EditorWindow
{
public:
    // Fails (ToolError) when no X display can be opened.
    static std::unique_ptr<EditorWindow> open(int width, int height, const std::string& title);
    virtual ~EditorWindow() = default;

    // The X11 Window ID, as the view container hands it to the plug-in.
    virtual void* nativeHandle() const = 0;
    virtual void resize(int width, int height) = 0;
    // Handles pending events; false once the user closed the window.
    virtual bool processEvents() = 0;
    // The window's content, children included; fails (ToolError) when it cannot be read or
    // written.
    virtual void screenshot(const std::string& path) = 0;
};

} // namespace aaxtool
