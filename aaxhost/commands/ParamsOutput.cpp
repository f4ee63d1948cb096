/*
 * Turns parameter rows, their scanned ranges and the program list into either a JSON report or an
 * aligned text table. Both forms pair rows[r] with ranges[r], so the two lists must have the same
 * length and order. Both also apply one rule of visibility: when the core shows no value texts,
 * values and texts are withheld for every row but the master bypass, with null in the JSON and "-"
 * in the table. Small helpers handle absent values and column widths, and nothing is kept between
 * calls.
 */
#include "aaxhost/commands/ParamsOutput.h"

#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/TextEncoding.h"

#include <cstdio>

namespace aaxtool
{
namespace
{

// A column of `width` characters: the texts are UTF-8, where a character may take several bytes.
std::string padded(const std::string& text, std::size_t width)
{
    // printf pads by bytes, which would shift the columns after a text with accents. "Größe" has 5
    // characters in 7 bytes: at width 6 it gets one space here, while %-6s would add none. A text
    // that is too long is returned whole, not cut.
    const std::size_t characters = characterCount(text);
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

// An empty optional becomes JSON null, so the key stays in the report and readers can count on it.
template <typename T> nlohmann::json optionalJson(const std::optional<T>& value)
{
    return value ? nlohmann::json(*value) : nlohmann::json();
}

nlohmann::json coreJson(const std::optional<CoreParameterProperties>& core)
{
    if (!core)
        return nlohmann::json();
    // The library makes an object of this list because each element is a pair that starts with a
    // string; an element of another shape would turn the whole into an array.
    return {{"label", core->label},
            {"shortLabel", core->shortLabel},
            {"category", valueOrNull(!core->category.empty(), core->category)},
            {"isSwitch", core->isSwitch},
            {"canRamp", core->canRamp},
            {"minInteger", optionalJson(core->minInteger)},
            {"maxInteger", optionalJson(core->maxInteger)},
            {"stepInteger", optionalJson(core->stepInteger)},
            {"largeStepInteger", optionalJson(core->largeStepInteger)},
            {"stepFloat", optionalJson(core->stepFloat)},
            {"smallStepFloat", optionalJson(core->smallStepFloat)},
            {"largeStepFloat", optionalJson(core->largeStepFloat)}};
}

// Only the texts follow shown. The core's own properties are given either way, as they do not
// depend on value texts.
nlohmann::json rangeJson(const ParameterRange& range, bool shown)
{
    return {{"text", shown ? nlohmann::json(rangeText(range)) : nlohmann::json()},
            {"first", shown ? nlohmann::json(range.first) : nlohmann::json()},
            {"last", shown ? nlohmann::json(range.last) : nlohmann::json()},
            {"core", coreJson(range.core)}};
}

} // namespace

nlohmann::json parametersJson(const std::vector<ParameterRow>& rows,
                              const std::vector<ParameterRange>& ranges, const ProgramList& programs,
                              bool valueTexts)
{
    nlohmann::json out = jsonReport("params");
    out["valueTexts"] = valueTexts;
    out["note"] = valueOrNull(!valueTexts, kNoValueTextsNote);
    // Set to an array up front so that a plug-in without parameters gives [] and not a missing
    // key.
    out["parameters"] = nlohmann::json::array();
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        const auto& row = rows[r];
        const bool shown = valueTexts || row.id == kBypassID;
        out["parameters"].push_back({{"index", row.index},
                                     {"id", row.id},
                                     {"name", row.name},
                                     {"shortName", row.shortName},
                                     {"kind", row.twoState ? "two-state" : "continuous"},
                                     {"steps", row.steps},
                                     {"automatable", row.automatable},
                                     {"value", shown ? nlohmann::json(row.value) : nlohmann::json()},
                                     {"text", shown ? nlohmann::json(row.text) : nlohmann::json()},
                                     {"range", rangeJson(ranges[r], shown)},
                                     {"texts", shown ? nlohmann::json(ranges[r].texts) : nlohmann::json()}});
    }
    // A negative count or current index means unknown and becomes null, which keeps it apart from
    // a real 0.
    out["programs"] = {
        {"source", programs.source},
        {"count", programs.count >= 0 ? nlohmann::json(programs.count) : nlohmann::json()},
        {"current", programs.current >= 0 ? nlohmann::json(programs.current) : nlohmann::json()},
        {"names", programs.names}};
    return out;
}

void printParameters(std::ostream& out, const std::vector<ParameterRow>& rows,
                     const std::vector<ParameterRange>& ranges, const ProgramList& programs, bool valueTexts,
                     bool showTexts)
{
    char line[512];
    if (!valueTexts)
        out << "Note: " << kNoValueTextsNote << ".\n";
    out << "Parameters (" << rows.size() << "):\n";
    // The column widths here have to match those of the row format below, where the ID, name,
    // short name and text columns take theirs from padded.
    std::snprintf(line, sizeof(line), "  %-3s %-15s %-20s %-6s %-11s %5s %-5s %-8s %-10s %s\n", "#", "ID",
                  "Name", "Short", "Kind", "Steps", "Auto", "Value", "Text", "Range");
    out << line;
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        const auto& row = rows[r];
        // The dash stays in place when the value is withheld.
        char value[32] = "-";
        if (valueTexts || row.id == kBypassID)
            std::snprintf(value, sizeof(value), "%.4f", row.value);
        const bool shown = valueTexts || row.id == kBypassID;
        const std::string text = shown ? row.text : "-";
        const std::string range = shown ? rangeText(ranges[r]) : "-";
        std::snprintf(line, sizeof(line), "  %-3d %s %s %s %-11s %5d %-5s %-8s %s %s\n", row.index,
                      padded(row.id, 15).c_str(), padded(row.name, 20).c_str(),
                      padded(row.shortName, 6).c_str(), row.twoState ? "two-state" : "continuous", row.steps,
                      row.automatable ? "yes" : "no", value, padded(text, 10).c_str(), range.c_str());
        out << line;
    }
    // The list is left out when the core shows no value texts, even if it was asked for, and then
    // the bypass is not listed either.
    if (showTexts && valueTexts)
    {
        out << "Value texts (each distinct text of the values 0.00, 0.01 … 1.00):\n";
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            out << "  " << rows[r].index << " " << rows[r].name << " (" << ranges[r].texts.size() << "):";
            // The first text follows a space and later ones a comma, as in "(2): Off, On".
            for (std::size_t t = 0; t < ranges[r].texts.size(); ++t)
                out << (t == 0 ? " " : ", ") << ranges[r].texts[t];
            out << "\n";
        }
    }
    // The heading gives the count the source reported, while the loop below goes by the names, so
    // an unknown count can still be followed by names.
    out << "Programs (" << (programs.count >= 0 ? std::to_string(programs.count) : std::string("unknown"));
    if (programs.current >= 0)
        out << ", current " << programs.current;
    out << "; from " << programs.source << "):\n";
    for (std::size_t p = 0; p < programs.names.size(); ++p)
    {
        // The star marks the current program. A negative current matches no index, so no line is
        // starred then.
        std::snprintf(line, sizeof(line), "  %2zu%s %s\n", p,
                      static_cast<int>(p) == programs.current ? "*" : " ", programs.names[p].c_str());
        out << line;
    }
}

} // namespace aaxtool
