// A PNG of a render: the input waveform, the output waveform and the gain the plug-in applied
// (output level over input level in short windows), drawn with cairo from what the render gathered
// while streaming (PlotSketch.h).
#pragma once

#include "PlotSketch.h"

#include <string>

namespace aaxtool
{

// Writes `path` directly; callers write through an OutputFile.
void writePlot(const std::string& path, const PlotSketch& sketch, const std::string& title);

} // namespace aaxtool
