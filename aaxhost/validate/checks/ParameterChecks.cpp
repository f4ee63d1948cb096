/*
 * Checks the core's parameters from both sides: a CoreReader asks the core directly, a
 * PluginSession shows what the plug-in makes of it. The scan check compares values, the display
 * check measures texts, and the automation check sets random values while audio plays. The first
 * two step through 101 values per parameter and put the old value back, because a parameter left
 * moved could alter what is read later.
 */
#include "aaxhost/validate/checks/ParameterChecks.h"

#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/core/CoreReader.h"
#include "aaxhost/session/ParameterTable.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/validate/checks/CheckSupport.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace aaxtool
{
namespace
{

// Steps 0 to 100 of 0.01 each, so both 0.0 and 1.0 are reached; 100 steps would stop at 0.99.
constexpr int kScanSteps = 101;
constexpr std::size_t kStoredTextLength = 16;

// The plug-in's scan of one parameter: the 101 steps, then the core's own value back.
void scan(CoreReader& reader, int index, float own)
{
    // The product is formed as a double and only then narrowed to float. Multiplying by 0.01f
    // instead could hand the core slightly different values.
    for (int step = 0; step < kScanSteps; ++step)
        reader.setParameter(index, static_cast<float>(step * 0.01));
    reader.setParameter(index, own);
}

} // namespace

CheckResult parameterScanCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    auto& effect = *instance.effect();
    const auto rows = readParameters(effect);
    CoreReader fresh(corePathOf(context));
    requireUsable(fresh);

    // The fresh core's own values, then the plug-in's scan repeated on it: the plug-in shows a NaN
    // or Inf as a number, and only the core's own answer tells such an answer from a value that
    // moved.
    const auto count = static_cast<std::size_t>(std::max(0, fresh.parameterCount()));
    // Three separate passes: all values are read before the first scan, and read again only after
    // the last. A parameter disturbed by the scan of another therefore shows up as well. One whose
    // own value is NaN or Inf is not scanned, as there is no number to put back.
    std::vector<float> own(count), afterScan(count);
    for (std::size_t index = 0; index < count; ++index)
        own[index] = fresh.parameter(static_cast<int>(index));
    for (std::size_t index = 0; index < count; ++index)
        if (std::isfinite(own[index]))
            scan(fresh, static_cast<int>(index), own[index]);
    for (std::size_t index = 0; index < count; ++index)
        afterScan[index] = fresh.parameter(static_cast<int>(index));

    std::vector<std::string> twoState, moved, notNumbers;
    std::size_t continuous = 0;
    // The first row is passed over, and the core's index is one less than the row's: the row with
    // index 1 is the core's parameter 0.
    for (std::size_t i = 1; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        if (row.twoState)
            twoState.push_back(row.id);
        else
            ++continuous;
        // The scan hands the core 101 values and then its own value back, exactly.
        const auto index = static_cast<std::size_t>(row.index - 1);
        // Keeps the lookups below inside own and afterScan when the plug-in lists more rows than
        // the fresh core has parameters.
        if (index >= count)
            continue;
        // The two tests for numbers come first because a NaN equals nothing, not even itself, and
        // would otherwise be listed as a moved value. The last test narrows the row's double to
        // float, the type the core answers in, and then compares exactly.
        if (!std::isfinite(own[index]))
            notNumbers.push_back(row.id + " (" + floatText(own[index]) + ")");
        else if (!std::isfinite(afterScan[index]))
            notNumbers.push_back(row.id + " (" + floatText(afterScan[index]) + " after the scan)");
        else if (static_cast<float>(row.value) != own[index])
            moved.push_back(row.id);
    }
    std::ostringstream detail;
    detail << rows.size() - 1 << " scanned: " << continuous << " continuous, " << twoState.size()
           << " two-state";
    if (!twoState.empty())
    {
        detail << " (";
        for (std::size_t i = 0; i < twoState.size(); ++i)
            detail << (i ? ", " : "") << twoState[i];
        detail << ")";
    }
    if (!notNumbers.empty())
    {
        detail << "; getParameter answers no number for:";
        for (const auto& id : notNumbers)
            detail << " " << id;
    }
    if (!moved.empty())
    {
        detail << "; values differ from a fresh core's after the scan:";
        for (const auto& id : moved)
            detail << " " << id;
    }
    if (!notNumbers.empty() || !moved.empty())
        return fail(detail.str());
    if (!coreShowsValueTexts(effect, rows))
        return warn(detail.str() + "; " + kNoValueTextsNote);
    return pass(detail.str());
}

// Measures the core's texts directly first, then what the plug-in shows for the same steps. A long
// text from the core only warns, since the plug-in cuts it; more than 16 characters from the
// plug-in fails.
CheckResult displayTextCheck(const CheckContext& context)
{
    const auto core = openCore(context);
    CoreReader& reader = *core;
    requireUsable(reader);
    std::size_t longest = 0, overlong = 0;
    std::string longestText;
    for (int index = 0; index < reader.parameterCount(); ++index)
    {
        // Put back after the steps, so the next parameter's texts are read with this one at its
        // old value.
        const float saved = reader.parameter(index);
        for (int step = 0; step < kScanSteps; ++step)
        {
            reader.setParameter(index, static_cast<float>(step * 0.01));
            bool terminated = true;
            const std::string text = reader.parameterDisplay(index, terminated);
            if (!terminated)
                return fail("parameter " + std::to_string(index) +
                            " writes a display text of 1024 bytes or more");
            // Counts texts, not parameters: one parameter with long texts at 30 steps adds 30.
            // Exactly 16 is not too long.
            if (text.size() > kStoredTextLength)
                ++overlong;
            if (text.size() > longest)
            {
                longest = text.size();
                longestText = text;
            }
        }
        reader.setParameter(index, saved);
    }

    // The reader stays open beside the session, as its parameter count is needed again below.
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    auto& effect = *instance.effect();
    for (const auto& row : readParameters(effect))
        for (int step = 0; step < kScanSteps; ++step)
        {
            // The tool's texts are UTF-8: one character may take several bytes.
            const std::size_t characters = characterCount(valueText(effect, row.id, step / 100.0, false));
            if (characters > kStoredTextLength)
                return fail("the plug-in shows " + std::to_string(characters) + " characters for " + row.id);
        }
    // Texts of no character at all leave every parameter without meaning in the host.
    if (reader.parameterCount() > 0 && longest == 0)
        return fail("the core writes no display text for any parameter at any value: the host shows "
                    "its parameters without values (docs/core-contract.md#display-texts)");
    std::ostringstream detail;
    detail << "longest display text " << longest << " characters";
    if (!longestText.empty())
        detail << " (\"" << utf8Text(longestText) << "\")";
    // Comes after the failures, so the warning is given only when the plug-in's own texts kept
    // within the limit.
    if (overlong > 0)
    {
        detail << "; " << overlong << " texts longer than 16 characters, shown cut to 16";
        return warn(detail.str());
    }
    return pass(detail.str());
}

// Sets each of the rig's parameters to a new random value before every block of 64 frames and
// looks for bad samples in the output. The short blocks make the changes dense: 10 parameters over
// 375 blocks are 3750 changes.
CheckResult automationCheck(const CheckContext& context)
{
    RandomValuesRig rig(context);
    long changes = 0;
    const int blockSize = 64;
    const Audio audio = testSignal(kRate, 0.5 * stepsAbove(context, 6), context.seed);
    // The callback captures the rig and changes by reference, so the count is complete only once
    // renderSignal has returned.
    const auto result = renderSignal(rig.instance, Layout::Stereo, audio, blockSize,
                                     [&](long)
                                     {
                                         setRandomValues(rig.effect, rig.ids, rig.random);
                                         changes += static_cast<long>(rig.ids.size());
                                     });
    std::ostringstream detail;
    detail << result.blocks << " blocks of " << blockSize << ", " << rig.ids.size()
           << " parameters set before each (" << changes << " changes)";
    const std::string bad = badOutput(context, "output", result);
    if (!bad.empty())
        return fail(detail.str() + "; " + bad + " in the output");
    // Bad output is reported first, whether or not values reach the core. Without it, values that
    // never arrived leave the automation untested, so the result is a warning and not a pass. With
    // no parameters to set there is nothing to warn of.
    if (!rig.reaches && !rig.ids.empty())
        return warn(detail.str() + "; " + kNoResync);
    return pass(detail.str());
}

} // namespace aaxtool
