/*
 * Filters the table of checks by level, name and GUI need, and builds the two texts that name its
 * entries. Selection, error message and list each walk validationChecks() from the start, so all
 * three keep the table's order.
 */
#include "aaxhost/validate/CheckSelection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace aaxtool
{
namespace
{

bool named(const std::vector<std::string>& names, const char* name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

std::vector<CheckInfo> selectedChecks(const CheckSelection& selection)
{
    std::vector<CheckInfo> chosen;
    for (const auto& info : validationChecks())
    {
        // A non-empty `only` replaces the level test, and a name in it that matches no check
        // selects nothing. The GUI skip still wins: with skipGui set, editor named in `only` is
        // left out.
        const bool wanted =
            selection.only.empty() ? info.level <= selection.strictness : named(selection.only, info.name);
        if (wanted && !named(selection.skip, info.name) && !(selection.skipGui && info.needsGui))
            chosen.push_back(info);
    }
    return chosen;
}

std::string unknownCheckMessage(const std::string& name)
{
    std::string names;
    for (const auto& info : validationChecks())
    {
        if (name == info.name)
            return {};
        names += (names.empty() ? "" : ", ") + std::string(info.name);
    }
    return "unknown check '" + name + "' (the checks are " + names + ")";
}

std::string checkListText()
{
    // The column starts at the heading's own length and grows to the longest name,
    // contract-display-update with its 23 characters; both formats below take it through `*`,
    // which needs an int.
    int width = 5; // "Check"
    for (const auto& info : validationChecks())
        width = std::max(width, static_cast<int>(std::strlen(info.name)));
    std::string text;
    char line[200];
    std::snprintf(line, sizeof(line), "%-*s %5s  %-3s  %s\n", width, "Check", "Level", "GUI", "What it does");
    text += line;
    for (const auto& info : validationChecks())
    {
        std::snprintf(line, sizeof(line), "%-*s %5d  %-3s  %s\n", width, info.name, info.level,
                      info.needsGui ? "yes" : "", info.title);
        text += line;
    }
    return text;
}

} // namespace aaxtool
