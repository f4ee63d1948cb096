/*
 * Compares the parameter IDs named in the bundle's page table with those a live instance
 * publishes. The session finds the module, whose path leads to the page table, and a stereo
 * instance supplies the other list. Unknown, missing and repeated IDs are collected separately,
 * then reported together in one failure.
 */
#include "aaxhost/validate/checks/BundleChecks.h"

#include "aaxhost/session/PageTable.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/validate/checks/CheckSupport.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace aaxtool
{
namespace
{

// Puts ", " between the IDs and nothing around them, so a single ID comes out as it is.
std::string joined(const std::vector<std::string>& ids)
{
    std::string text;
    for (const auto& id : ids)
        text += (text.empty() ? "" : ", ") + id;
    return text;
}

} // namespace

CheckResult pageTableCheck(const CheckContext& context)
{
    if (!context.plugin.core.empty())
        return skip("--core runs the core in a bundle of its own, without the shipped bundle's page table");
    PluginSession session(context.plugin);
    const std::string path = bundlePageTablePath(session.location().modulePath());
    const std::vector<std::string> named = pageTableParameters(path);
    std::vector<std::string> published;
    for (const auto& row : readParameters(*session.createInstance(Layout::Stereo, 48000.0f).effect()))
        published.push_back(row.id);

    // What a host would show for a control that names no parameter, and what it could not show.
    const std::set<std::string> has(published.begin(), published.end());
    // The sets serve the lookups; the vectors keep the order of the page table and of the plug-in
    // for the messages.
    const std::set<std::string> shown(named.begin(), named.end());
    std::vector<std::string> unknown, missing, twice;
    std::set<std::string> seen;
    // Each ID enters a problem list once, however often it is named. With A, B, A, X, X in the
    // table and A, B, C in the plug-in, unknown is X, twice is A and X, and missing is C.
    for (const auto& id : named)
    {
        if (has.count(id) == 0 && std::find(unknown.begin(), unknown.end(), id) == unknown.end())
            unknown.push_back(id);
        if (!seen.insert(id).second && std::find(twice.begin(), twice.end(), id) == twice.end())
            twice.push_back(id);
    }
    for (const auto& id : published)
        if (shown.count(id) == 0)
            missing.push_back(id);
    std::vector<std::string> problems;
    if (!unknown.empty())
        problems.push_back("it names parameters the plug-in does not have over this core: " +
                           joined(unknown));
    if (!missing.empty())
        problems.push_back("it misses parameters the plug-in has: " + joined(missing));
    if (!twice.empty())
        problems.push_back("it names some more than once: " + joined(twice));
    if (!problems.empty())
    {
        std::string detail = "the bundle's page table does not follow its core";
        for (const auto& problem : problems)
            detail += "; " + problem;
        return fail(detail + " (rebuild the bundle, which writes the page table from its core)");
    }
    // The published list includes the master bypass, which the text names by itself, hence the 1
    // taken off.
    return pass("the page table names the master bypass and the core's " +
                std::to_string(published.size() - 1) + " parameters, each once");
}

} // namespace aaxtool
