// A PNG of a render: the input waveform, the output waveform and the gain the plug-in applied
// (output level over input level in short windows), drawn with cairo from what the render gathered
// while streaming (PlotSketch.h).
#pragma once

#include "aaxhost/plot/AutomationLane.h"
#include "aaxhost/plot/PlotSketch.h"

#include <string>
#include <vector>

namespace aaxtool
{

// Writes `path` directly; callers write through an OutputFile. `lanes` go under the panels.
void writePlot(const std::string& path, const PlotSketch& sketch, const std::string& title,
               const std::vector<AutomationLane>& lanes = {});

} // namespace aaxtool
