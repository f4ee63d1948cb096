// The tool's subcommands. Each answers the process exit code and reports failures by throwing
// ToolError; main() turns those into one line on standard error.
#pragma once

#include "PluginLocation.h"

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
    std::string input;
    std::string output;
    std::string layout; // empty: from the input's channels
    int blockSize = 512;
    std::vector<std::string> settings;
    int program = -1;
    std::string midi;
    double tempo = 120.0;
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
    double timeout = 120.0; // seconds per check
    std::string check;      // one check, in this process
    std::string answerFile; // where a check run as a child writes its result for the parent
    bool json = false;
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
