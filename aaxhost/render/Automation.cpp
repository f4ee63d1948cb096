/*
 * Turns a JSON file of keyframes into per-parameter value curves and plays them into a plug-in
 * block by block. The constructor parses the file, resolves each parameter and value text against
 * the live instance, and stops at the first mistake with a ToolError that says where it is. What
 * it keeps is ordered by frame and has at least one keyframe per parameter, which the binary
 * searches in the value functions depend on. beforeBlock and lanes both take their values from
 * automationValueForBlock, so the plot follows the same rule as the render.
 */
#include "aaxhost/render/Automation.h"

#include "aaxhost/session/ValueFinder.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/InputFile.h"
#include "aaxhost/session/ParameterSettings.h"
#include "aaxhost/session/ParameterTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace aaxtool
{
namespace
{

// An automation file is a few KiB; a long, dense one a few MiB.
constexpr std::uint64_t kMaxAutomationFileBytes = 64 << 20;

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error " prefix.
std::string parseErrorText(const nlohmann::ordered_json::parse_error& error)
{
    std::string text = error.what();
    // The text is kept from "at line" on, so the position still reaches the user; a message
    // without that marker is passed on whole.
    const auto at = text.find(" at line ");
    return at == std::string::npos ? text : text.substr(at + 1);
}

// Each longer overload adds its part and hands on to the shorter one, giving for example "the
// automation file a.json: parameter 'Gain', keyframe 2: ...". Keyframes are counted from 0.
class FileErrors
{
public:
    explicit FileErrors(const std::string& path) : path(path) {}

    // Being noreturn lets callers go on as if the check had passed, and lets a function that
    // returns a value end in a failure.
    [[noreturn]] void fail(const std::string& message) const
    {
        throw ToolError("the automation file " + path + ": " + message);
    }
    [[noreturn]] void fail(const std::string& parameter, const std::string& message) const
    {
        fail("parameter " + quoted(parameter) + ": " + message);
    }
    [[noreturn]] void fail(const std::string& parameter, std::size_t keyframe,
                           const std::string& message) const
    {
        fail("parameter " + quoted(parameter) + ", keyframe " + std::to_string(keyframe) + ": " + message);
    }

private:
    // A reference, so the path given must outlive this object; the Automation constructor passes
    // its own member.
    const std::string& path;
};

// The failures of one keyframe: the parameter as the file names it, and the keyframe's index.
struct KeyframeErrors
{
    const FileErrors& errors;
    std::string parameter;
    std::size_t index;

    [[noreturn]] void operator()(const std::string& message) const { errors.fail(parameter, index, message); }
};

// The file read and parsed, in the file's order (so that messages and the summary follow it), with
// its one key checked: "parameters", an object.
nlohmann::ordered_json readDocument(const std::string& path, const FileErrors& errors)
{
    InputFile input(path, "automation file", kMaxAutomationFileBytes);
    const auto bytes = input.readRest();
    nlohmann::ordered_json document;
    try
    {
        document = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
    }
    catch (const nlohmann::ordered_json::parse_error& error)
    {
        errors.fail("it is not JSON: " + parseErrorText(error));
    }
    if (!document.is_object())
        errors.fail("expected an object {\"parameters\": {…}}");
    // Unknown keys are refused rather than skipped, so a misspelt one does not silently lose its
    // automation.
    for (const auto& [key, value] : document.items())
        if (key != "parameters")
            errors.fail("unknown key " + quoted(key) + " (the file has one key, 'parameters')");
    const auto parameters = document.find("parameters");
    if (parameters == document.end() || !parameters->is_object())
        errors.fail("expected \"parameters\": an object of keyframe lists by parameter ID or name");
    return document;
}

// "time" in seconds or "sample", as a frame at `sampleRate`.
int64_t keyframeFrame(const nlohmann::ordered_json& item, int sampleRate, const KeyframeErrors& fail)
{
    const auto time = item.find("time");
    const auto sample = item.find("sample");
    // Equal when both are missing or both are present; past this check exactly one is given.
    if ((time == item.end()) == (sample == item.end()))
        fail(time == item.end() ? "neither \"time\" (seconds) nor \"sample\" is given"
                                : "both \"time\" and \"sample\" are given: give one");
    if (time != item.end())
    {
        if (!time->is_number() || !std::isfinite(time->get<double>()) || time->get<double>() < 0.0)
            fail("\"time\" must be a number of seconds from 0");
        // To the nearest frame: 0.0001 s at 44100 Hz is 4.41 and becomes frame 4.
        const double frame = std::round(time->get<double>() * sampleRate);
        // 9e15 lies just under 2^53, so each whole frame up to it is exact as a double, and the
        // cast to int64_t cannot overflow.
        if (frame > 9e15)
            fail("\"time\" " + number(time->get<double>()) + " s lies beyond any render");
        return static_cast<int64_t>(frame);
    }
    // The range is checked as a double before the conversion, so an integer too large for int64_t
    // is refused instead of wrapping. A number written as 5.0 is refused too, since JSON parsing
    // makes it a float.
    if (!sample->is_number_integer() || sample->get<double>() < 0.0 || sample->get<double>() > 9e15)
        fail("\"sample\" must be a whole number of frames from 0");
    return sample->get<int64_t>();
}

// "value": a normalised number, or a text the plug-in shows for the parameter.
double keyframeValue(const nlohmann::ordered_json& item, ValueFinder& finder, const ParameterRow& row,
                     const KeyframeErrors& fail)
{
    const auto value = item.find("value");
    if (value == item.end())
        fail("no \"value\"");
    double normalised = 0.0;
    if (value->is_number())
    {
        normalised = value->get<double>();
        // Written as a negated range so that a NaN would fail it as well.
        if (!(normalised >= 0.0 && normalised <= 1.0))
            fail("the value " + number(normalised) + " is not a normalised value from 0 to 1");
    }
    else if (value->is_string())
    {
        const std::string text = value->get<std::string>();
        const TextMatch match = finder.find(row, text);
        if (!match.value)
            fail("no value of " + bareName(row.name, false) + " shows " + quoted(text) + nearestTexts(match));
        normalised = *match.value;
    }
    else
        fail("\"value\" must be a normalised number from 0 to 1 or one of the parameter's value texts");
    return normalised;
}

// The curve describes the way to this keyframe from the one before, not the way onward. A missing
// key means a step.
AutomationCurve keyframeCurve(const nlohmann::ordered_json& item, const KeyframeErrors& fail)
{
    const auto curve = item.find("curve");
    if (curve == item.end() || *curve == "step")
        return AutomationCurve::Step;
    if (*curve == "linear")
        return AutomationCurve::Linear;
    // dump() prints a value of whatever JSON type stands there, so a number or a list is reported
    // as readily as a wrong word.
    fail("unknown curve " + curve->dump() + " (step or linear)");
}

Keyframe readKeyframe(const nlohmann::ordered_json& item, ValueFinder& finder, const ParameterRow& row,
                      int sampleRate, const KeyframeErrors& fail)
{
    if (!item.is_object())
        fail("expected an object {\"time\": …, \"value\": …}");
    for (const auto& [key, value] : item.items())
        if (key != "time" && key != "sample" && key != "value" && key != "curve")
            fail("unknown key " + quoted(key) + " (time or sample, value, curve)");
    Keyframe keyframe;
    keyframe.frame = keyframeFrame(item, sampleRate, fail);
    keyframe.value = keyframeValue(item, finder, row, fail);
    keyframe.curve = keyframeCurve(item, fail);
    return keyframe;
}

} // namespace

// Needs keyframes in ascending frame order. When several share a frame, the last of them counts
// from that frame on, because the search passes all keyframes at or before `frame`.
double automationValueAt(const std::vector<Keyframe>& keyframes, double frame)
{
    if (keyframes.empty())
        return 0.0;
    // The first keyframe after `frame`; the one before it holds, or leads there in a line.
    const auto next =
        std::upper_bound(keyframes.begin(), keyframes.end(), frame,
                         [](double f, const Keyframe& k) { return f < static_cast<double>(k.frame); });
    if (next == keyframes.begin())
        return keyframes.front().value;
    const Keyframe& previous = *std::prev(next);
    if (next == keyframes.end() || next->curve == AutomationCurve::Step)
        return previous.value;
    // Never zero: `previous` is at or before `frame` and `next` strictly after it. From 0.2 at
    // frame 0 to a linear 0.8 at frame 1000, frame 250 gives along 0.25 and the value 0.2 + 0.6 *
    // 0.25 = 0.35.
    const double span = static_cast<double>(next->frame - previous.frame);
    const double along = (frame - static_cast<double>(previous.frame)) / span;
    return previous.value + (next->value - previous.value) * along;
}

// For a block of 512 frames from 1024, keyframes at 1100 and 1500 both fall inside and the one at
// 1500 wins; one at 1536 belongs to the next block. A linear curve with no keyframe inside is
// sampled once, at the first frame, so the plug-in gets it as one step per block.
double automationValueForBlock(const std::vector<Keyframe>& keyframes, int64_t firstFrame, int64_t frames)
{
    // The last keyframe inside the block, after its first frame, sets the value the block gets.
    const auto afterBlock = std::lower_bound(keyframes.begin(), keyframes.end(), firstFrame + frames,
                                             [](const Keyframe& k, int64_t f) { return k.frame < f; });
    if (afterBlock != keyframes.begin())
    {
        const Keyframe& last = *std::prev(afterBlock);
        // A keyframe exactly on the first frame is left to automationValueAt, which gives its
        // value there.
        if (last.frame > firstFrame)
            return last.value;
    }
    return automationValueAt(keyframes, static_cast<double>(firstFrame));
}

Automation::Automation(const std::string& path_, AAX_IACFEffectParameters_V2& effect, int sampleRate,
                       const std::string& corePath)
    : path(path_)
{
    // Bound to the member `path`, not to the argument, and used only while the constructor runs.
    const FileErrors errors(path);
    // Checked before the plug-in is asked for anything. It also guarantees that "parameters"
    // exists, which the lookup on the const document below requires.
    const auto document = readDocument(path, errors);
    const auto rows = readParameters(effect);
    ValueFinder finder(effect, corePath);
    for (const auto& [given, list] : document["parameters"].items())
    {
        const ParameterRow* row = findParameter(rows, given);
        if (row == nullptr)
            errors.fail(given, "no such parameter (the nearest are " + nearestNames(rows, given) + ")");
        // Compared by ID because the file may name one parameter in two ways, by ID and by name;
        // two curves for it would overwrite each other in each block.
        for (const auto& other : automated)
            if (other.id == row->id)
                errors.fail(given,
                            "names the same parameter as " + quoted(other.name) + " (" + other.id + ")");
        if (!list.is_array() || list.empty())
            errors.fail(given, "expected a list of keyframes [{\"time\": …, \"value\": …}, …]");

        AutomatedParameter parameter;
        parameter.id = row->id;
        parameter.name = bareName(row->name, false);
        for (std::size_t index = 0; index < list.size(); ++index)
        {
            const KeyframeErrors fail{errors, given, index};
            const Keyframe keyframe = readKeyframe(list[index], finder, *row, sampleRate, fail);
            // Equal frames pass, which allows a jump at one frame: a linear keyframe reaching 0.8
            // and then a step to 0.1 at the same frame.
            if (!parameter.keyframes.empty() && keyframe.frame < parameter.keyframes.back().frame)
                fail("its time goes backwards: frame " + std::to_string(keyframe.frame) + " (" +
                     number(static_cast<double>(keyframe.frame) / sampleRate) + " s) comes after frame " +
                     std::to_string(parameter.keyframes.back().frame) + " (" +
                     number(static_cast<double>(parameter.keyframes.back().frame) / sampleRate) + " s)");
            parameter.keyframes.push_back(keyframe);
        }
        automated.push_back(std::move(parameter));
    }
    // Reached with an empty "parameters" object.
    if (automated.empty())
        errors.fail("it automates no parameter");
}

// The pointer leads into this object's own list, so it must not be used after the Automation is
// gone or replaced.
const AutomatedParameter* Automation::find(const std::string& id) const
{
    for (const auto& parameter : automated)
        if (parameter.id == id)
            return &parameter;
    return nullptr;
}

void Automation::beforeBlock(AAX_IACFEffectParameters_V2& effect, int64_t firstFrame, int64_t frames)
{
    for (auto& parameter : automated)
    {
        const double value = automationValueForBlock(parameter.keyframes, firstFrame, frames);
        // An exact comparison is enough, since a held value is computed as the same double each
        // time. The first block always sends, as nothing has been sent yet.
        if (parameter.lastSent && *parameter.lastSent == value)
            continue;
        // Must be read before the value is set; the check below needs it to tell whether the
        // plug-in moved at all.
        double before = 0.0;
        effect.GetParameterNormalizedValue(parameter.id.c_str(), &before);
        const int32_t result = effect.SetParameterNormalizedValue(parameter.id.c_str(), value);
        if (result != 0)
            throw ToolError("the plug-in refused the automated value " + number(value) + " of " +
                            parameter.name + " (" + parameter.id + ") at frame " +
                            std::to_string(firstFrame) + " (result " + std::to_string(result) + ")");
        parameter.lastSent = value;
        ++parameter.changesSent;
        // The bypass goes to the render as a packet; a core parameter is read back from the core.
        double now = 0.0;
        effect.GetParameterNormalizedValue(parameter.id.c_str(), &now);
        // Counted only when the value read back differs from the one sent, compared in float
        // precision, and has not moved either. A parameter that goes from 0 to 0.25 when sent 0.33
        // has followed; one that stays at 0 has not.
        if (parameter.id != kBypassID && static_cast<float>(now) != static_cast<float>(value) &&
            now == before)
            ++parameter.changesNotTaken;
    }
}

std::vector<AutomationLane> Automation::lanes(int64_t frames, int64_t blockSize) const
{
    std::vector<AutomationLane> result;
    for (const auto& parameter : automated)
    {
        AutomationLane lane;
        lane.label = parameter.name + " (" + parameter.id + ")";
        lane.frames = frames;
        // Copied into the function below, so a lane can outlive this Automation.
        const auto keyframes = parameter.keyframes;
        lane.valueAt = [keyframes, blockSize, frames](int64_t frame)
        {
            // The start of the block that holds `frame`: 1300 with blocks of 512 gives 1024. In a
            // plot of 1200 frames the last block is cut to 176, so a keyframe past the end does
            // not show.
            const int64_t first = frame / blockSize * blockSize;
            return automationValueForBlock(keyframes, first, std::min(blockSize, frames - first));
        };
        result.push_back(std::move(lane));
    }
    return result;
}

} // namespace aaxtool
