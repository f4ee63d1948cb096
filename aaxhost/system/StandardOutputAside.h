// While a command writes its audio or MIDI to standard output, everything else that would reach it
// (the summary, a core's own printing while it renders) goes to standard error instead, and the
// output's bytes alone reach standard output, when the command commits them.
#pragma once

#include <string>

namespace aaxtool
{

class StandardOutputAside
{
public:
    // `active` false: nothing is set aside (the command writes no output there).
    explicit StandardOutputAside(bool active);
    ~StandardOutputAside();
    StandardOutputAside(const StandardOutputAside&) = delete;
    StandardOutputAside& operator=(const StandardOutputAside&) = delete;
};

// The file's bytes to the tool's standard output (the one set aside, while it is); fails
// (ToolError) when they cannot all be written (a reader that went away).
void copyToStandardOutput(const std::string& path);

} // namespace aaxtool
