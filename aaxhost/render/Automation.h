// Parameter automation over a render (--automation FILE.json): keyframes per parameter, each at a
// time or a sample, with a value and how the value moves there from the previous keyframe.
//
// The plug-in takes host values between blocks, so before each block the tool sends, as a host's
// automation does (SetParameterNormalizedValue), every value that changed since the last block:
// the value at the block's first frame, or, when keyframes fall inside the block, the value of the
// last of them, so that a change never comes a block late. Before its first keyframe a parameter
// has the first keyframe's value, after its last the last one's.
#pragma once

#include "aax_support/acf/AAX_IACFEffectParameters.h"
#include "aaxhost/plot/AutomationLane.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aaxtool
{

enum class AutomationCurve
{
    Step,   // jumps to the value at the keyframe
    Linear, // moves in a straight line from the previous keyframe's value
};

struct Keyframe
{
    int64_t frame = 0;
    double value = 0.0;
    AutomationCurve curve = AutomationCurve::Step;
};

struct AutomatedParameter
{
    std::string id;
    std::string name; // as the plug-in names it, without its index prefix
    std::vector<Keyframe> keyframes;

    // What the render did with it.
    std::optional<double> lastSent;
    long changesSent = 0;
    long changesNotTaken = 0; // sent, but the core's value did not follow
};

// The value the curve has at `frame`.
double automationValueAt(const std::vector<Keyframe>& keyframes, double frame);
// The value to send before the block of `frames` frames from `firstFrame` (see above).
double automationValueForBlock(const std::vector<Keyframe>& keyframes, int64_t firstFrame, int64_t frames);

class Automation
{
public:
    Automation() = default;
    // Reads and checks the file against the instance's parameters; times in seconds become frames
    // at `sampleRate`. Texts are found as --set finds them, in the display of the core at
    // `corePath` (ValueFinder.h). Fails (ToolError) with the file, the parameter and the keyframe.
    Automation(const std::string& path, AAX_IACFEffectParameters_V2& effect, int sampleRate,
               const std::string& corePath = {});

    bool empty() const { return automated.empty(); }
    const std::string& file() const { return path; }
    const std::vector<AutomatedParameter>& parameters() const { return automated; }
    // The automated parameter with this ID, or null.
    const AutomatedParameter* find(const std::string& id) const;

    // Sends the values that change before the block of `frames` frames from `firstFrame`; fails
    // (ToolError) when the plug-in refuses one.
    void beforeBlock(AAX_IACFEffectParameters_V2& effect, int64_t firstFrame, int64_t frames);

    // One lane per automated parameter for the plot of `frames` frames: the values as sent in
    // blocks of `blockSize`.
    std::vector<AutomationLane> lanes(int64_t frames, int64_t blockSize) const;

private:
    std::string path;
    std::vector<AutomatedParameter> automated;
};

} // namespace aaxtool
