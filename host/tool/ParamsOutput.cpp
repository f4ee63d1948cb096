/*
 * Turns the same parameter rows and program list into either a JSON object or a fixed-width text
 * table. Both forms follow one rule: when the core shows no value texts, the value and text of a
 * row are withheld unless it is the master bypass. Negative program numbers mean unknown and
 * become null in JSON; in the text an unknown count is spelled out and an unknown current program
 * is omitted.
 */
#include "ParamsOutput.h"

#include "JsonReport.h"
#include "TextEncoding.h"

#include <cstdio>

namespace aaxtool
{
namespace
{

// A column of `width` characters: the texts are UTF-8, where a character may take several bytes.
std::string padded(const std::string& text, std::size_t width)
{
    // Counting bytes would pad too little: "é" is two bytes but one character. A text already at
    // the width or beyond is returned whole and pushes the rest of its row to the right.
    const std::size_t characters = characterCount(text);
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

} // namespace

nlohmann::json parametersJson(const std::vector<ParameterRow>& rows, const ProgramList& programs,
                              bool valueTexts)
{
    nlohmann::json out = jsonReport("params");
    out["valueTexts"] = valueTexts;
    // The key is present in both cases; it is null when the texts are shown.
    out["note"] = valueOrNull(!valueTexts, kNoValueTextsNote);
    out["parameters"] = nlohmann::json::array();
    for (const auto& row : rows)
    {
        // Must stay the same condition as in printParameters(), or the two forms would disagree.
        const bool shown = valueTexts || row.id == "MasterBypassID";
        // A withheld value is written as null, so the rows all have the same keys.
        out["parameters"].push_back({{"index", row.index},
                                     {"id", row.id},
                                     {"name", row.name},
                                     {"shortName", row.shortName},
                                     {"kind", row.twoState ? "two-state" : "continuous"},
                                     {"steps", row.steps},
                                     {"automatable", row.automatable},
                                     {"value", shown ? nlohmann::json(row.value) : nlohmann::json()},
                                     {"text", shown ? nlohmann::json(row.text) : nlohmann::json()}});
    }
    // A count or current index below zero means unknown and is written as null, not as a number a
    // reader could take for real.
    out["programs"] = {
        {"source", programs.source},
        {"count", programs.count >= 0 ? nlohmann::json(programs.count) : nlohmann::json()},
        {"current", programs.current >= 0 ? nlohmann::json(programs.current) : nlohmann::json()},
        {"names", programs.names}};
    return out;
}

void printParameters(std::ostream& out, const std::vector<ParameterRow>& rows, const ProgramList& programs,
                     bool valueTexts)
{
    char line[256];
    if (!valueTexts)
        out << "Note: " << kNoValueTextsNote << ".\n";
    out << "Parameters (" << rows.size() << "):\n";
    // These widths must match the row format in the loop below, where padded() supplies the 15, 20
    // and 6 of the text columns.
    std::snprintf(line, sizeof(line), "  %-3s %-15s %-20s %-6s %-11s %5s %-5s %-8s %s\n", "#", "ID", "Name",
                  "Short", "Kind", "Steps", "Auto", "Value", "Text");
    out << line;
    for (const auto& row : rows)
    {
        // The dash stays for a withheld value; a shown 0.5 overwrites it with "0.5000".
        char value[32] = "-";
        if (valueTexts || row.id == "MasterBypassID")
            std::snprintf(value, sizeof(value), "%.4f", row.value);
        const std::string text = valueTexts || row.id == "MasterBypassID" ? row.text : "-";
        std::snprintf(line, sizeof(line), "  %-3d %s %s %s %-11s %5d %-5s %-8s %s\n", row.index,
                      padded(row.id, 15).c_str(), padded(row.name, 20).c_str(),
                      padded(row.shortName, 6).c_str(), row.twoState ? "two-state" : "continuous", row.steps,
                      row.automatable ? "yes" : "no", value, text.c_str());
        out << line;
    }
    // With 16 programs and the first one current the line starts "Programs (16, current 0; from ".
    out << "Programs (" << (programs.count >= 0 ? std::to_string(programs.count) : std::string("unknown"));
    if (programs.current >= 0)
        out << ", current " << programs.current;
    out << "; from " << programs.source << "):\n";
    for (std::size_t p = 0; p < programs.names.size(); ++p)
    {
        // Programs are numbered from 0 and a star marks the current one; with an unknown current
        // of -1 no row matches.
        std::snprintf(line, sizeof(line), "  %2zu%s %s\n", p,
                      static_cast<int>(p) == programs.current ? "*" : " ", programs.names[p].c_str());
        out << line;
    }
}

} // namespace aaxtool
