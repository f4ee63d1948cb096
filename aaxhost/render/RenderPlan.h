// Which renders one `aaxhost render` command runs: IN OUT; IN... --output-dir DIR, each output named
// after its input; or --seconds N OUT, silence in. Everything that can be told from the command line
// and the file system is checked here, before anything is read or loaded: the outputs' formats and
// folders, no output over an input or another output, and no existing output replaced without
// --overwrite.
#pragma once

#include "aaxhost/audio/AudioFormat.h"
#include "aaxhost/render/RenderOptions.h"

#include <string>
#include <vector>

namespace aaxtool
{

struct RenderJob
{
    std::string input; // empty: silence in (--seconds)
    std::string output;
    AudioFormat format;
};

struct RenderPlan
{
    std::vector<RenderJob> jobs;
    bool several = false; // --output-dir: a summary per input, and the run goes on after a failure
};

// Fails (ToolError) with one line when the command cannot run as given.
RenderPlan planRender(const RenderOptions& options);

// The output in `folder` for `input`: its name, with its extension when the tool writes that format,
// else .wav.
std::string outputPathFor(const std::string& input, const std::string& folder);

} // namespace aaxtool
