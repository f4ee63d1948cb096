// One render of `aaxhost render`, in phases: the input opened, a fresh instance brought to the
// state, program and values asked for, the audio streamed through it into the output, the plot
// and the saved state written beside it, all committed together, and its summary.
#pragma once

#include "aaxhost/render/MidiFile.h"
#include "aaxhost/render/RenderOptions.h"
#include "aaxhost/render/RenderPlan.h"
#include "aaxhost/render/RenderReport.h"
#include "aaxhost/render/TempoMap.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/state/StateFile.h"
#include "aaxhost/system/Progress.h"

#include <optional>
#include <vector>

namespace aaxtool
{

// What every render of the command shares: read once.
struct Material
{
    std::vector<MidiEvent> midi;
    // Where the transport stands: the MIDI file's tempo map and meters, or --tempo.
    TempoMap tempoMap{120.0};
    bool tempoFromMidi = false;
    std::optional<StateFile> loaded;
};

// Fails (ToolError) on an option out of its range, before anything is read.
void checkRenderOptions(const RenderOptions& options);
Material readMaterial(const RenderOptions& options);

// Renders `job` on a fresh instance of the session, released at the end whatever happens; fails
// (ToolError) with one line, and then leaves no output behind.
RenderReport renderJob(PluginSession& session, const RenderJob& job, const RenderOptions& options,
                       const Material& material, Progress& progress);

} // namespace aaxtool
