/*
 * Binds each check's description to the function that runs it, in one static table that everything
 * else here reads. validationChecks() hands out the descriptions alone, while runCheck() looks a
 * name up and turns what the check throws into a result. The lookup stands outside that
 * conversion, so an unknown name leaves as an error of the caller and not as a failed check.
 */
#include "aaxhost/validate/CheckTable.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/core/CoreReader.h"
#include "aaxhost/validate/checks/AudioChecks.h"
#include "aaxhost/validate/checks/BundleChecks.h"
#include "aaxhost/validate/checks/CheckSupport.h"
#include "aaxhost/validate/checks/ContractChecks.h"
#include "aaxhost/validate/checks/CoreChecks.h"
#include "aaxhost/validate/checks/EditorChecks.h"
#include "aaxhost/validate/checks/InstanceChecks.h"
#include "aaxhost/validate/checks/ParameterChecks.h"
#include "aaxhost/validate/checks/StateChecks.h"

namespace aaxtool
{
namespace
{

// The pairing stays inside this file: callers see `info` and reach `run` through runCheck().
struct CheckEntry
{
    CheckInfo info;
    CheckFunction run;
};

// Every check, in the order they run: its name, title, the lowest strictness level that runs it,
// whether it needs an X display, and what runs it. Adding a check is one line here; the core's
// contract is checked after everything else.
const std::vector<CheckEntry>& checkTable()
{
    // Built once, on the first call, and alive until the program ends, so references to its
    // entries stay valid. The row order is the run order. The number in each row is compared with
    // the strictness: at 5, a level 4 check such as state runs and a level 6 one such as denormals
    // does not.
    static const std::vector<CheckEntry> table{
        {{"entry", "Entry point found and bound", 1, false}, entryCheck},
        {{"counts", "Counts and flags sane", 1, false}, countsCheck},
        {{"page-table", "Page table names every parameter", 1, false}, pageTableCheck},
        {{"scan", "101-step scan of every parameter", 3, false}, parameterScanCheck},
        {{"texts", "Display texts within 16 characters", 3, false}, displayTextCheck},
        {{"render", "Rendering without NaN, Inf or denormals", 2, false}, renderCheck},
        {{"bypass", "Bypass bit-exact", 2, false}, bypassCheck},
        {{"state", "State round trip bit-identical", 4, false}, stateCheck},
        {{"lifecycle", "Repeated create/destroy", 4, false}, lifecycleCheck},
        {{"denormals", "Denormal input, no denormal output", 6, false}, denormalInputCheck},
        {{"automation", "Parameter changes before every block", 6, false}, automationCheck},
        {{"fuzz-state", "Random values, state round trip after each", 7, false}, fuzzStateCheck},
        {{"state-mid-render", "Save/restore in the middle of a render", 7, false}, midRenderStateCheck},
        {{"rate-block-changes", "Sample-rate and block-size changes", 8, false}, rateBlockChangesCheck},
        {{"instances", "Many instances rendering at once", 8, false}, instancesCheck},
        {{"editor", "Editor open/idle/resize/close", 2, true}, editorCheck},
        {{"contract-display-update", "Contract: display update after resume", 2, false}, displayUpdateCheck},
        {{"contract-texts", "Contract: display texts follow values", 2, false}, displayTextsCheck},
        {{"contract-processing", "Contract: processes without effOpen", 2, false}, processingCheck},
        {{"contract-sound", "Contract: instrument sounds, effect acts", 2, false}, soundCheck},
        {{"contract-state", "Contract: state back from a fresh core", 3, false}, stateRoundTripCheck},
        {{"contract-editor-size", "Contract: editor size when flagged", 2, true}, editorSizeCheck},
    };
    return table;
}

// A linear search by the text of the name; the first match wins, so a second row with the same
// name would never be reached. Answers a reference into the static table, which callers may keep.
const CheckEntry& entryNamed(const std::string& name)
{
    for (const auto& entry : checkTable())
        if (name == entry.info.name)
            return entry;
    throw ToolError("unknown check '" + name + "'");
}

} // namespace

const std::vector<CheckInfo>& validationChecks()
{
    // The lambda runs once, on the first call, and copies the descriptions out of the table; later
    // calls answer the same vector, so callers can loop over it by reference.
    static const std::vector<CheckInfo> infos = []
    {
        std::vector<CheckInfo> list;
        for (const auto& entry : checkTable())
            list.push_back(entry.info);
        return list;
    }();
    return infos;
}

CheckInfo checkInfo(const std::string& name)
{
    return entryNamed(name).info;
}

CheckResult runCheck(const std::string& name, const CheckContext& context)
{
    // Must stay before the try: inside it, the ToolError for an unknown name would be at risk of
    // being reported as the check's own failure.
    const CheckEntry& entry = entryNamed(name);
    // Handlers are tried in order, so CoreRefused comes first to keep its own outcome apart from
    // the general failure below it.
    try
    {
        return entry.run(context);
    }
    catch (const CoreRefused& error)
    {
        // The entry check reports the core the plug-in cannot use; the others, which need it, are
        // skipped for that one reason.
        return name == "entry" ? fail(error.what()) : skip(error.what());
    }
    catch (const std::exception& error)
    {
        return fail(error.what());
    }
}

} // namespace aaxtool
