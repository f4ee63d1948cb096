// Draws the editor: title, size button, and each parameter as a bar (continuous), a row of
// segments (Shape, Division) or a switch (Sync), with its value text.
#pragma once

#include "../ParameterModel.h"
#include "Canvas.h"
#include "EditorLayout.h"

#include <array>

namespace demo::editor
{

void paintEditor(Canvas& canvas, const EditorLayout& layout,
                 const std::array<float, kParameterCount>& values);

} // namespace demo::editor
