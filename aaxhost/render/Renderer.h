// Renders audio through an instance block by block, as a host does: the input channels of the
// layout, cleared output buffers, the block's MIDI packets, the transport playing from the start
// along the tempo map, then the host's render call (coefficients first, which posts the bypass).
// Every block has the same length: a host plays in fixed blocks, and a block of another length
// makes the plug-in prepare its core again. The last block is filled up with silence, and the
// output is cut back to the input's length plus the tail.
//
// The input streams in from a source and every rendered block goes out to a handler at once, so a
// render of any length holds one block. With a latency to compensate, the render runs that many
// frames longer and the output leaves out the plug-in's first frames: it lines up with the input.
#pragma once

#include "aaxhost/audio/AudioFile.h"
#include "aaxhost/audio/AudioSource.h"
#include "aaxhost/render/MidiFile.h"
#include "aaxhost/render/TempoMap.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/system/Progress.h"

#include <functional>
#include <vector>

namespace aaxtool
{

struct RenderSettings
{
    Layout layout = Layout::Stereo;
    int blockSize = 512;
    std::vector<MidiEvent> midi;
    // Where the transport stands at each block's first frame.
    TempoMap tempoMap{120.0};
    // Called before each block with its first frame and its frames of audio (automation).
    std::function<void(int64_t firstFrame, int64_t frames)> beforeBlock;
    int64_t tailFrames = 0;    // rendered past the input's end, with silence in
    int64_t latencyFrames = 0; // dropped from the start of the output, and rendered past its end
};

// One rendered block, as the plug-in saw it and as the output takes it.
struct RenderedBlock
{
    // The plug-in's time: the block's first frame and the frames that count (the rest is padding).
    int64_t start = 0;
    std::size_t length = 0;
    const std::vector<std::vector<float>>& inputs;  // the plug-in's input buffers
    const std::vector<std::vector<float>>& outputs; // its output buffers
    // Frames of the block from the source (the rest of `length` is silence after the input).
    std::size_t sourceFrames = 0;
    // Frames of the block within the output's span: the input (and tail) of the output's frames.
    std::size_t spanFrames = 0;
    // The frames of the block that go to the output: from `outputOffset` in the buffers,
    // `outputCount` of them, at `outputFrame` of the output. The latency's frames go nowhere.
    std::size_t outputOffset = 0;
    std::size_t outputCount = 0;
    int64_t outputFrame = 0;
};

struct RenderTotals
{
    int64_t sourceFrames = 0; // the input's length
    int64_t outputFrames = 0; // the output's: the input, the tail
    long blocks = 0;
    int64_t paddedFrames = 0;   // the silence after the render's end in the last block
    std::size_t midiEvents = 0; // events sent; those at or after the end of the output are not
    double wallSeconds = 0.0;
};

int inputChannels(Layout layout);
int outputChannels(Layout layout);

// A source of 1 or 2 channels; a mono layout takes the mean of two channels, a stereo layout
// feeds a mono source to both inputs. `handler` sees every block in order.
RenderTotals renderStream(aaxhost::Instance& instance, AudioSource& source, const RenderSettings& settings,
                          const std::function<void(const RenderedBlock&)>& handler, Progress& progress);

struct RenderResult
{
    Audio input;  // what the plug-in's inputs received
    Audio output; // its outputs
    long blocks = 0;
    int64_t paddedFrames = 0;
    std::size_t midiEvents = 0;
    double wallSeconds = 0.0;
};

// The whole render in memory, for audio that is short.
RenderResult render(aaxhost::Instance& instance, const Audio& audio, const RenderSettings& settings,
                    Progress& progress);

} // namespace aaxtool
