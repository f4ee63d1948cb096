/*
 * Turns ID=VALUE texts into parameter settings and brings them into a running instance. Parsing
 * resolves each ID to a parameter row and each value to a normalised number, either given as such
 * or found by the text the plug-in shows for it. Applying sets each value through the plug-in and
 * reads it back; those that did not arrive are written into the core's saved parameter dump, which
 * is then loaded again. The outcome separates the settings that reached the core from those that
 * did not. Program selection also goes through a restored state blob.
 */
#include "aaxhost/session/ParameterSettings.h"

#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/session/ValueFinder.h"
#include "aaxhost/state/StateChunks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace aaxtool
{
namespace
{

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The whole text must be a finite number. "0.5" is one, while "0.5 dB" stops strtod early and
// "nan" fails the finite test, so both are left to be looked up as texts. On failure the value may
// already have been overwritten.
bool parseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

constexpr std::size_t kNearestNames = 3;

// Compares in single precision, as the dump stores its values as floats. A changed value also
// counts: if 0.53 was asked for and the readback moved from 0.0 to 0.5, the setting arrived
// although the core rounded it. A readback that is unchanged and differs from the request means it
// did not.
bool reachedCore(aaxhost::Instance& instance, const ParameterSetting& setting, double before)
{
    double now = 0.0;
    instance.effect()->GetParameterNormalizedValue(setting.id.c_str(), &now);
    return static_cast<float>(now) == static_cast<float>(setting.value) || now != before;
}

// Writes the values into the current program of a parameter-dump blob and loads it again.
// Answers why that could not be done, or nothing when the dump was loaded.
std::string applyThroughParameterDump(aaxhost::Instance& instance,
                                      const std::vector<ParameterSetting>& pending)
{
    // The dump is taken from the instance as it stands now, because restoring it replaces the
    // state; only the pending values are altered in it.
    StateBlob blob = decodeStateBlob(saveStateBlob(instance));
    switch (blob.form)
    {
    case StateBlob::Form::Empty:
        return "the plug-in holds no core state to carry them";
    case StateBlob::Form::Chunk:
        return "the core keeps its state in a bank chunk, which carries no host values";
    case StateBlob::Form::ParameterDump:
        break;
    }
    if (blob.programs.empty())
        return "the core has no programs, so its parameter dump has no program to carry them";
    if (blob.currentProgram < 0 || blob.currentProgram >= static_cast<int32_t>(blob.programs.size()))
        return "the core's current program (" + std::to_string(blob.currentProgram) +
               ") is not one of its parameter dump's " + std::to_string(blob.programs.size()) + " programs";
    auto& values = blob.programs[static_cast<std::size_t>(blob.currentProgram)].values;
    for (const auto& setting : pending)
    {
        // The ID is the core's parameter index in decimal. The bypass ID is not a number and would
        // be read as index 0, so it must not be among the pending settings; applySettings keeps it
        // out. An index past the program's values is skipped and shows up as missed in the later
        // readback.
        const auto core = static_cast<std::size_t>(std::atoi(setting.id.c_str()));
        if (core < values.size())
            values[core] = static_cast<float>(setting.value);
    }
    restoreStateBlob(instance, encodeParameterDump(blob));
    return {};
}

} // namespace

std::string nearestNames(const std::vector<ParameterRow>& rows, const std::string& given)
{
    const std::string key = bareName(given);
    std::vector<std::pair<std::size_t, const ParameterRow*>> ranked;
    // A row ranks by the closer of its name and its ID, so a slip in either finds it. The list
    // keeps pointers into the rows, which must stay in place meanwhile.
    for (const auto& row : rows)
        ranked.emplace_back(
            std::min(editDistance(key, bareName(row.name)), editDistance(key, bareName(row.id))), &row);
    // Stable, so rows equally far away stay in the table's order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string list;
    for (std::size_t i = 0; i < ranked.size() && i < kNearestNames; ++i)
        list += (list.empty() ? "" : ", ") + bareName(ranked[i].second->name, false) + " (" +
                ranked[i].second->id + ")";
    return list;
}

// Drops a leading index: "12: Drive" becomes "Drive". "LFO: Rate" stays whole because what
// precedes the colon is not all digits, and so does a name that begins with the colon.
std::string bareName(const std::string& name, bool lowerCase)
{
    const auto colon = name.find(": ");
    const bool prefixed = colon != std::string::npos && colon > 0 &&
                          std::all_of(name.begin(), name.begin() + static_cast<long>(colon),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
    const std::string bare = prefixed ? name.substr(colon + 2) : name;
    return lowerCase ? lower(bare) : bare;
}

// All IDs are compared exactly before any name is tried, so an ID wins over another row's name
// that reads the same. Names match without regard to case, with or without their index prefix, and
// the first of several equal names is taken. The result points into the rows and lasts only as
// long as they do.
const ParameterRow* findParameter(const std::vector<ParameterRow>& rows, const std::string& id)
{
    for (const auto& row : rows)
        if (row.id == id)
            return &row;
    for (const auto& row : rows)
        if (bareName(row.name) == lower(id) || lower(row.name) == lower(id))
            return &row;
    return nullptr;
}

std::vector<ParameterSetting> parseSettings(const std::vector<std::string>& given,
                                            AAX_IACFEffectParameters_V2& effect, const std::string& corePath)
{
    const auto rows = readParameters(effect);
    ValueFinder finder(effect, corePath);
    std::vector<ParameterSetting> settings;
    for (const auto& text : given)
    {
        // Splits at the first equals sign, so the value may itself contain one.
        const auto equals = text.find('=');
        if (equals == std::string::npos || equals == 0)
            throw ToolError("bad --set '" + text + "': expected ID=VALUE");
        const std::string id = text.substr(0, equals);
        const std::string valueGiven = text.substr(equals + 1);
        const ParameterRow* row = findParameter(rows, id);
        if (row == nullptr)
            throw ToolError("unknown parameter ID '" + id + "' in --set '" + text + "' (the nearest are " +
                            nearestNames(rows, id) + ")");
        ParameterSetting setting;
        setting.given = text;
        setting.id = row->id;
        setting.index = row->index;
        // A number comes before a text: "1" means the normalised value 1.0 even if the parameter
        // shows "1" at some other value, and "2" is refused rather than looked up.
        if (parseNumber(valueGiven, setting.value))
        {
            if (setting.value < 0.0 || setting.value > 1.0)
                throw ToolError("bad --set '" + text + "': a number must be a normalised value from 0 to 1");
        }
        else
        {
            const TextMatch match = finder.find(*row, valueGiven);
            if (!match.value)
                throw ToolError("bad --set '" + text + "': no value of " + bareName(row->name, false) +
                                " shows \"" + valueGiven + "\"" + nearestTexts(match));
            setting.value = *match.value;
        }
        settings.push_back(setting);
    }
    return settings;
}

SettingsOutcome applySettings(aaxhost::Instance& instance, const std::vector<ParameterSetting>& settings,
                              bool coreAnnounces)
{
    SettingsOutcome outcome;
    std::vector<ParameterSetting> pending;
    std::vector<double> before;
    for (const auto& setting : settings)
    {
        // Read before the value is set, since reachedCore needs the old value to notice a change.
        double previous = 0.0;
        instance.effect()->GetParameterNormalizedValue(setting.id.c_str(), &previous);
        const int32_t result =
            instance.effect()->SetParameterNormalizedValue(setting.id.c_str(), setting.value);
        // Settings applied before this one stay in the instance when this throws.
        if (result != 0)
            throw ToolError("the plug-in refused --set '" + setting.given + "' (result " +
                            std::to_string(result) + ")");
        // The bypass counts as reached once the plug-in accepts it, without a readback.
        if (setting.id == kBypassID || reachedCore(instance, setting, previous))
            outcome.reached.push_back(setting);
        else
        {
            // The two lists grow together: an index in one stands for the same setting in the
            // other.
            pending.push_back(setting);
            before.push_back(previous);
        }
    }
    if (pending.empty())
        return outcome;
    // The flag changes only the wording of the reason, not what is tried.
    const std::string held = coreAnnounces ? "the core did not take the values the plug-in passed on"
                                           : "the core never announced a display update, so the plug-in "
                                             "holds host values back";
    const std::string dumpFault = applyThroughParameterDump(instance, pending);
    if (!dumpFault.empty())
    {
        outcome.missed = pending;
        outcome.reason = held + ", and " + dumpFault;
        return outcome;
    }
    // Compared with the values from before the first attempt, so a change made by either route
    // counts. Settings may be split here, some reached and some missed, and a reason is given only
    // if some were missed.
    for (std::size_t i = 0; i < pending.size(); ++i)
        (reachedCore(instance, pending[i], before[i]) ? outcome.reached : outcome.missed)
            .push_back(pending[i]);
    if (!outcome.missed.empty())
        outcome.reason = held + ", and the core did not take them from its parameter dump either";
    return outcome;
}

void selectProgram(aaxhost::Instance& instance, int program, int programCount)
{
    // Checked before the state is touched; a core with no programs refuses every number.
    if (program < 0 || program >= programCount)
        throw ToolError("--program " + std::to_string(program) + ": the core has " +
                        std::to_string(programCount) + " programs (0 to " + std::to_string(programCount - 1) +
                        ")");
    restoreStateBlob(instance, programSelection(program));
}

} // namespace aaxtool
