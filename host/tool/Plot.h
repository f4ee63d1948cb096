// A PNG of a render: the input waveform, the output waveform and the gain the plug-in applied
// (output level over input level in short windows), drawn with cairo.
#pragma once

#include "AudioFile.h"
#include "AutomationLane.h"

#include <string>
#include <vector>

namespace aaxtool
{

// One gain value per window of each output channel; NaN where the input is silent or the output
// holds NaN or Inf.
std::vector<std::vector<double>> gainEnvelope(const Audio& input, const Audio& output, std::size_t window);

// Writes `path` directly; callers write through an OutputFile. `lanes` go under the panels.
void writePlot(const std::string& path, const Audio& input, const Audio& output, const std::string& title,
               const std::vector<AutomationLane>& lanes = {});

} // namespace aaxtool
