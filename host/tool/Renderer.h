// Renders audio through an instance block by block, as a host does: the input channels of the
// layout, cleared output buffers, the block's MIDI packets, the transport playing from the start
// at a fixed tempo, then the host's render call (coefficients first, which posts the bypass).
// Every block has the same length: a host plays in fixed blocks, and a block of another length
// makes the plug-in prepare its core again. The last block is filled up with silence, and the
// output is cut back to the input's length.
#pragma once

#include "AudioFile.h"
#include "MidiFile.h"
#include "PluginSession.h"
#include "Progress.h"

#include <functional>
#include <vector>

namespace aaxtool
{

struct RenderSettings
{
    Layout layout = Layout::Stereo;
    int blockSize = 512;
    double tempo = 120.0;
    std::vector<MidiEvent> midi;
    // Called before each block is rendered, with the block's number (the validator changes
    // parameters or the state there).
    std::function<void(long block)> beforeBlock;
};

struct RenderResult
{
    Audio input;  // what the plug-in's inputs received
    Audio output; // its outputs
    long blocks = 0;
    int64_t paddedFrames = 0;   // the silence after the input in the last block
    std::size_t midiEvents = 0; // events sent; those at or after the end of the audio are not
    double wallSeconds = 0.0;
};

int inputChannels(Layout layout);
int outputChannels(Layout layout);

// Transport positions in ticks of 960000 per quarter note.
int64_t ticksAt(int64_t sample, double sampleRate, double tempo);

// `audio` with 1 or 2 channels; a mono layout takes the mean of two channels, a stereo layout
// feeds a mono file to both inputs.
RenderResult render(aaxhost::Instance& instance, const Audio& audio, const RenderSettings& settings,
                    Progress& progress);

} // namespace aaxtool
