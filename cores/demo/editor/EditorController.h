// What the editor needs of the effect: current values, and a way to change them that the host
// hears about as edit gestures, plus asking the host for a new window size.
#pragma once

namespace demo::editor
{

class EditorController
{
public:
    virtual ~EditorController() = default;
    virtual float parameterValue(int index) const = 0;
    virtual void beginEdit(int index) = 0;
    virtual void performEdit(int index, float value) = 0;
    virtual void endEdit(int index) = 0;
    virtual void requestSize(int width, int height) = 0;
};

} // namespace demo::editor
