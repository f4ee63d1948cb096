// A PNG of a render: the input waveform, the output waveform and the gain the plug-in applied
// (output level over input level in short windows), drawn with cairo from what the render gathered
// while streaming (PlotSketch.h). Levels are drawn to a dB scale (LevelScale.h), time to ticks in
// seconds (TimeTicks.h).
#pragma once

#include "aaxhost/plot/AutomationLane.h"
#include "aaxhost/plot/PlotSketch.h"

#include <string>
#include <vector>

namespace aaxtool
{

enum class PlotPanel
{
    Input,
    Output,
    Gain,
};

// The panels, top to bottom. Over a silent input (an instrument's render, silence in) only the
// output: an empty input panel shows nothing, and a gain over silence means nothing.
std::vector<PlotPanel> plotPanels(const PlotSketch& sketch);

// The picture's height with `panels` panels and `lanes` automation lanes under them.
int plotHeight(std::size_t panels, std::size_t lanes);

// Writes `path` directly; callers write through an OutputFile. `lanes` go under the panels.
void writePlot(const std::string& path, const PlotSketch& sketch, const std::string& title,
               const std::vector<AutomationLane>& lanes = {});

} // namespace aaxtool
