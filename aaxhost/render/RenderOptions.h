// What `aaxhost render` is asked to do, as its command line gives it.
#pragma once

#include "aaxhost/session/PluginLocation.h"

#include <string>
#include <vector>

namespace aaxtool
{

struct RenderOptions
{
    PluginChoice plugin;
    // IN OUT; IN... with outputDir; OUT alone with seconds (silence in).
    std::vector<std::string> files;
    std::string outputDir;
    bool overwrite = false; // replace existing outputs
    std::string bitDepth;   // "16", "24", "32", "32f"; empty: the format's default
    double seconds = -1.0;  // without an input: this long, silence in; negative: an input is given
    int sampleRate = 48000; // without an input
    int channels = 2;       // without an input
    double tail = 0.0;      // seconds rendered past the input's end, silence in
    bool compensateLatency = false;
    std::string layout; // empty: from the input's channels
    int blockSize = 512;
    std::vector<std::string> settings;
    int program = -1;
    std::string midi;
    double tempo = 120.0;
    bool tempoGiven = false; // --tempo overrides the MIDI file's tempo map
    std::string automation;  // --automation FILE.json
    bool bypass = false;
    std::string loadState;
    std::string saveState;
    std::string plot;
    bool strict = false; // a value not set or a state saved over another core is an error
    bool json = false;
    double timeout = 0.0; // seconds the whole run may take; 0: no limit
};

} // namespace aaxtool
