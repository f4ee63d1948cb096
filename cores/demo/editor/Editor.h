// The core's editor: opens a native child window in the host's window, turns mouse gestures on
// its controls into edits the host hears about, shows value changes from anywhere on the next
// idle, and toggles between two sizes, asking the host to follow.
#pragma once

#include "../ParameterModel.h"
#include "EditorController.h"
#include "EditorLayout.h"
#include "NativeWindow.h"
#include "core_host/VstRecords.h"

#include <array>
#include <memory>

namespace demo::editor
{

class Editor final : private WindowListener
{
public:
    explicit Editor(EditorController& controller);
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // False when no window could be made; the editor then stays closed.
    bool open(void* parent);
    void close();
    void idle();
    bool isOpen() const { return window_ != nullptr; }
    // The current size, also while closed.
    const ERect& rect() const { return rect_; }

private:
    void paint(Canvas& canvas) override;
    void mouseDown(int x, int y) override;
    void mouseDrag(int x, int y) override;
    void mouseUp(int x, int y) override;

    void toggleSize();
    void updateRect();
    std::array<float, kParameterCount> currentValues() const;

    EditorController& controller_;
    EditorLayout layout_;
    ERect rect_{};
    std::unique_ptr<NativeWindow> window_;
    std::array<float, kParameterCount> shown_{};
    int dragging_ = -1;
};

} // namespace demo::editor
