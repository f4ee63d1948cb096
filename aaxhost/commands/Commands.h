// The tool's subcommands. Each answers the process exit code and reports failures by throwing
// ToolError; main() turns those into one line on standard error.
#pragma once

#include "aaxhost/session/PluginLocation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace aaxtool
{

struct DescribeOptions
{
    PluginChoice plugin;
    bool json = false;
};
int runDescribe(const DescribeOptions& options);

struct ParamsOptions
{
    PluginChoice plugin;
    bool texts = false; // list every distinct display text of each parameter
    bool json = false;
};
int runParams(const ParamsOptions& options);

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
};
int runRender(const RenderOptions& options);

struct StateShowOptions
{
    PluginChoice plugin;
    std::string file;
    bool json = false;
};
int runStateShow(const StateShowOptions& options);

struct EditorOptions
{
    PluginChoice plugin;
    std::string screenshot;
    double seconds = -1.0; // negative: until the window is closed (2 s with --screenshot)
};
int runEditor(const EditorOptions& options);

struct ValidateOptions
{
    PluginChoice plugin;
    uint32_t seed = 1;
    bool randomise = false; // a seed of its own, which the report states
    double timeout = 120.0; // seconds per check
    std::string check;      // one check, in this process
    std::string answerFile; // where a check run as a child writes its result for the parent
    std::string artifacts;  // where a check run as a child leaves the audio of a failing render
    bool json = false;
    bool list = false;
    std::vector<std::string> only;
    std::vector<std::string> skip;
    bool skipGui = false;
    int strictness = 5;
    std::vector<int> sampleRates{44100, 48000, 96000};
    std::vector<int> blockSizes{1, 64, 511, 4096};
    int repeat = 1;
    std::string junit;     // a JUnit XML report
    std::string outputDir; // each check's log, and the audio of a failing one
};
int runValidate(const ValidateOptions& options);

struct GenerateOptions
{
    std::string audio;
    std::string midi;
    double seconds = 4.0;
    double frequency = 440.0;
    double amplitude = 0.5;
    int sampleRate = 48000;
    int channels = 1;
    double tempo = 120.0;
    double noteEvery = 1.0; // beats between note-ons
};
int runGenerate(const GenerateOptions& options);

struct DiffOptions
{
    std::string a;
    std::string b;
    bool hasTolerance = false; // without one, every sample must be the same
    double tolerance = 0.0;    // the largest peak difference that passes, in dBFS
    bool ignoreLength = false; // compare only the frames both files have
    std::string plot;
    bool json = false;
};
// Exit code 0 when the files are the same within the tolerance, 1 when they differ.
int runDiff(const DiffOptions& options);

} // namespace aaxtool
