#include "aaxhost/validate/ValidationChecks.h"

#include "aaxhost/audio/AudioLevels.h"
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/core/CoreReader.h"
#include "aaxhost/render/Renderer.h"
#include "aaxhost/session/ParameterTable.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/system/EditorWindow.h"
#include "aaxhost/validate/checks/ContractChecks.h"
#include "aaxhost/validate/checks/StrictnessChecks.h"
#include "aaxhost/validate/checks/ValidationSupport.h"
#include "core_host/CoreShape.h"
#include "core_host/VstOpcodes.h"
#include "host/Chunk.h"
#include "host/RefCounted.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

namespace aaxtool
{
namespace
{

constexpr VstInt32 kEffectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';
constexpr int kScanSteps = 101;
constexpr std::size_t kStoredTextLength = 16;
constexpr int kMaxSaneChannels = 64;

// 20 instances up to the default level, 20 more for each level above it.
int lifecycleRounds(int strictness)
{
    return 20 + 20 * std::max(0, strictness - kDefaultStrictness);
}

std::string listText(const std::vector<int>& values, const char* separator)
{
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : separator) + std::to_string(value);
    return text;
}

const Layout kLayouts[] = {Layout::Mono, Layout::MonoStereo, Layout::Stereo};

// A check that reads the core directly goes no further than the plug-in would.
void requireUsable(const CoreReader& reader)
{
    const std::string fault = reader.fault();
    if (!fault.empty())
        throw CoreRefused(unusableCoreMessage(fault));
}

// ---- The checks -------------------------------------------------------------------------------

CheckResult entryCheck(const CheckContext& context)
{
    const std::string corePath = corePathOf(context);
    std::ostringstream detail;
    nlohmann::json identity;
    {
        CoreReader reader(corePath);
        if (reader.record().magic != kEffectMagic)
            return fail("the entry's record does not start with 'VstP'");
        // The plug-in is not asked to bind a record it would call through a null pointer of.
        const std::string fault = reader.fault();
        if (!fault.empty())
            return fail(fault);
        detail << "entry \"" << reader.entryName() << "\" gives a 'VstP' record";
        // What the record says of the core, for the report. The plug-in asks its core for no
        // vendor or product string, so neither does the validator.
        const AEffect& record = reader.record();
        identity = {{"file", corePath},
                    {"uniqueID", record.uniqueID},
                    {"uniqueIDText", aaxhost::fourCCText(static_cast<uint32_t>(record.uniqueID))},
                    {"version", record.version},
                    {"vendor", nullptr},
                    {"product", nullptr}};
    }
    PluginSession session(context.plugin);
    session.createInstance(Layout::Stereo, 48000.0f); // fails when the plug-in reports no core
    detail << "; the plug-in binds it";
    CheckResult result = pass(detail.str());
    result.facts = {{"core", identity}};
    return result;
}

CheckResult countsCheck(const CheckContext& context)
{
    CoreReader reader(corePathOf(context));
    const AEffect& record = reader.record();
    std::ostringstream detail;
    detail << record.numParams << " parameters, " << record.numPrograms << " programs, " << record.numInputs
           << " in, " << record.numOutputs << " out, delay " << record.initialDelay << ", flags 0x"
           << std::hex << record.flags << std::dec;
    std::vector<std::string> problems;
    if (record.numParams < 0 || record.numParams > corehost::kMaxCoreParameters)
        problems.push_back("parameter count out of range");
    if (record.numPrograms < 0)
        problems.push_back("negative program count");
    if (record.numInputs < 0 || record.numInputs > kMaxSaneChannels)
        problems.push_back("input count out of range");
    if (record.numOutputs < 0 || record.numOutputs > kMaxSaneChannels)
        problems.push_back("output count out of range");
    if (record.initialDelay < 0)
        problems.push_back("negative delay");
    if ((record.flags & effFlagsCanReplacing) == 0)
        problems.push_back("no processReplacing flag");
    if (!problems.empty())
    {
        for (const auto& problem : problems)
            detail << "; " << problem;
        return fail(detail.str());
    }

    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    int32_t published = 0;
    instance.effect()->GetNumberOfParameters(&published);
    if (record.numParams >= 0 && published != record.numParams + 1)
        return fail(detail.str() + "; the plug-in publishes " + std::to_string(published) + " parameters");
    if (record.numInputs > 4 || record.numOutputs > 2)
        return warn(detail.str() + "; channels beyond 4 in / 2 out get silence and are discarded");
    return pass(detail.str());
}

// The plug-in's scan of one parameter: the 101 steps, then the core's own value back.
void scan(CoreReader& reader, int index, float own)
{
    for (int step = 0; step < kScanSteps; ++step)
        reader.setParameter(index, static_cast<float>(step * 0.01));
    reader.setParameter(index, own);
}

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
    for (std::size_t i = 1; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        if (row.twoState)
            twoState.push_back(row.id);
        else
            ++continuous;
        // The scan hands the core 101 values and then its own value back, exactly.
        const auto index = static_cast<std::size_t>(row.index - 1);
        if (index >= count)
            continue;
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

CheckResult displayTextCheck(const CheckContext& context)
{
    CoreReader reader(corePathOf(context));
    requireUsable(reader);
    std::size_t longest = 0, overlong = 0;
    std::string longestText;
    for (int index = 0; index < reader.parameterCount(); ++index)
    {
        const float saved = reader.parameter(index);
        for (int step = 0; step < kScanSteps; ++step)
        {
            reader.setParameter(index, static_cast<float>(step * 0.01));
            bool terminated = true;
            const std::string text = reader.parameterDisplay(index, terminated);
            if (!terminated)
                return fail("parameter " + std::to_string(index) +
                            " writes a display text of 1024 bytes or more");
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
    std::ostringstream detail;
    detail << "longest display text " << longest << " characters";
    if (!longestText.empty())
        detail << " (\"" << utf8Text(longestText) << "\")";
    if (overlong > 0)
    {
        detail << "; " << overlong << " texts longer than 16 characters, shown cut to 16";
        return warn(detail.str());
    }
    return pass(detail.str());
}

CheckResult renderCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    std::size_t configurations = 0;
    double peak = 0.0;
    for (int rate : context.sampleRates)
        for (Layout layout : kLayouts)
        {
            auto& instance = session.createInstance(layout, static_cast<float>(rate));
            for (int block : context.blockSizes)
            {
                const Audio audio = testSignal(rate, std::max(0.1, 2.0 * block / rate), context.seed);
                const auto result = renderSignal(instance, layout, audio, block);
                const std::string bad = badSample(result.output);
                if (!bad.empty())
                {
                    keepAudio(context, "output", result.output);
                    return fail(bad + " in the output at " + std::to_string(rate) + " Hz, " +
                                layoutName(layout) + ", blocks of " + std::to_string(block));
                }
                for (const auto& channel : result.output.channels)
                    for (float sample : channel)
                        peak = std::max(peak, static_cast<double>(std::fabs(sample)));
                ++configurations;
            }
            session.destroyInstance(instance);
        }
    std::ostringstream detail;
    detail << configurations << " configurations (" << listText(context.sampleRates, "/") << " Hz, blocks "
           << listText(context.blockSizes, "/") << ", 3 layouts), output peak " << peak;
    return pass(detail.str());
}

CheckResult bypassCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    std::ostringstream detail;
    for (Layout layout : {Layout::Mono, Layout::Stereo})
    {
        auto& instance = session.createInstance(layout, 48000.0f);
        if (instance.effect()->SetParameterNormalizedValue(kBypassID, 1.0) != 0)
            return fail("the plug-in refused the master bypass");
        const Audio audio = testSignal(48000, 0.25, context.seed);
        const auto result = renderSignal(instance, layout, audio, 512);
        const std::string bad = nonFiniteOutput(result, std::string("the bypassed ") + layoutName(layout));
        const bool differs = result.output.channels != result.input.channels;
        if (!bad.empty() || differs)
            keepAudio(context, layoutName(layout), result.output);
        if (!bad.empty())
            return fail(bad);
        if (differs)
            return fail(std::string("bypassed output differs from the input (") + layoutName(layout) + ")");
        session.destroyInstance(instance);
        detail << (detail.tellp() > 0 ? ", " : "") << layoutName(layout);
    }
    return pass("bit-exact (" + detail.str() + ")");
}

CheckResult stateCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& first = session.createInstance(Layout::Stereo, 48000.0f);
    const int changed = setSeededValues(session, first, context.seed);
    std::vector<aaxhost::Chunk> chunks;
    check(first.saveChunks(chunks), "cannot save the chunks");
    auto& second = session.createInstance(Layout::Stereo, 48000.0f);
    check(second.restoreChunks(chunks), "cannot restore the chunks");

    std::vector<aaxhost::Chunk> again;
    check(second.saveChunks(again), "cannot save the restored chunks");
    std::size_t sameChunks = 0;
    for (std::size_t i = 0; i < std::min(chunks.size(), again.size()); ++i)
        sameChunks += chunks[i].bytes() == again[i].bytes() ? 1 : 0;

    const Audio audio = testSignal(48000, 0.5, context.seed);
    const auto original = renderSignal(first, Layout::Stereo, audio, 512);
    const auto restored = renderSignal(second, Layout::Stereo, audio, 512);
    std::ostringstream detail;
    detail << chunks.size() << " chunks saved and restored, " << changed << " values changed first, "
           << sameChunks << " of " << chunks.size() << " saved again identically";
    // NaN equals nothing, not even itself: such an output is named, not called different.
    const auto keepBoth = [&]
    {
        keepAudio(context, "saved", original.output);
        keepAudio(context, "restored", restored.output);
    };
    for (const auto& bad : {nonFiniteOutput(original, "the saved instance's"),
                            nonFiniteOutput(restored, "the restored instance's")})
        if (!bad.empty())
        {
            keepBoth();
            return fail(detail.str() + "; " + bad);
        }
    if (original.output.channels != restored.output.channels)
    {
        keepBoth();
        return fail(detail.str() + "; the restored instance renders differently");
    }
    detail << "; renders bit-identically";
    if (changed == 0)
        return warn(detail.str() + " (no value could be changed through the host: the core never announced a "
                                   "display update)");
    return pass(detail.str());
}

CheckResult lifecycleCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    const int32_t before = aaxhost::liveHostObjects();
    const int rounds = lifecycleRounds(context.strictness);
    for (int round = 0; round < rounds; ++round)
    {
        auto& instance = session.createInstance(kLayouts[round % 3], 48000.0f);
        const Audio audio = testSignal(48000, 0.02, context.seed);
        const auto result = renderSignal(instance, kLayouts[round % 3], audio, 256);
        const std::string bad = nonFiniteOutput(result, "instance " + std::to_string(round + 1) + "'s");
        if (!bad.empty())
        {
            keepAudio(context, "output", result.output);
            return fail(bad);
        }
        session.destroyInstance(instance);
        const int32_t now = aaxhost::liveHostObjects();
        if (now != before)
            return fail("live host objects " + std::to_string(before) + " -> " + std::to_string(now) +
                        " after instance " + std::to_string(round + 1));
    }
    const int32_t canUnload = session.host().bundle().symbol<ACFCanUnloadNowProc>(acfentry::kCanUnloadNow)(
        session.host().hostUnknown());
    if (canUnload != 0)
        return fail("ACFCanUnloadNow answers " + std::to_string(canUnload) + " with every instance released");
    return pass(std::to_string(rounds) + " instances created and released; live objects back to " +
                std::to_string(before) + ", ACFCanUnloadNow 0");
}

CheckResult editorCheck(const CheckContext& context)
{
    {
        CoreReader reader(corePathOf(context));
        if ((reader.record().flags & effFlagsHasEditor) == 0)
            return skip("the core has no editor");
    }
    if (std::getenv("DISPLAY") == nullptr)
        return skip("no X display (run under xvfb-run)");
    // The window outlives the session, so that an editor still open when the check ends early is
    // closed before its parent window goes.
    auto window = EditorWindow::open(640, 480, "aaxhost validate");
    PluginSession session(context.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    check(instance.openEditor(
              {aaxhost::ContainerMode::View, AAX_eViewContainer_Type_HWND, window->nativeHandle()}),
          "cannot open the editor");
    const AAX_Point opening = instance.editor()->openingSize();
    std::ostringstream detail;
    detail << opening.horz << "x" << opening.vert;
    if (!(opening.horz >= 1.0f && opening.vert >= 1.0f))
        return fail("the editor reports a size of " + detail.str() + ", which no window can have");
    detail.str("");
    detail << "opened at " << opening.horz << "x" << opening.vert;
    const int width = windowSide(opening.horz), height = windowSide(opening.vert);
    window->resize(width, height);
    for (int idle = 0; idle < 20; ++idle)
    {
        window->processEvents();
        check(instance.editor()->timerWakeup(), "the editor's idle failed");
        session.pump();
        if (idle == 10)
            window->resize(width + 40, height + 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    AAX_Point size{};
    check(instance.editor()->viewSize(size), "the editor's size request failed");
    check(instance.closeEditor(), "cannot close the editor");
    detail << ", idled, host window resized, closed";
    if (width != opening.horz || height != opening.vert)
        return warn(detail.str() + "; larger than the tool makes a window (at most " +
                    std::to_string(kMaxWindowSide) + " a side): shown at " + std::to_string(width) + "x" +
                    std::to_string(height));
    const std::string otherErrors = window->otherConnectionErrors();
    if (!otherErrors.empty())
        return warn(detail.str() + "; " + otherErrors);
    return pass(detail.str());
}

struct CheckEntry
{
    CheckInfo info;
    std::function<CheckResult(const CheckContext&)> run;
};

std::vector<CheckEntry> withContractChecks(std::vector<CheckEntry> table)
{
    for (const auto& contract : contractChecks())
        table.push_back({contract.info, contract.run});
    return table;
}

// Every check, in the order they run: its name, title, the lowest strictness level that runs it,
// whether it needs an X display, and what runs it. Adding a check is one line here; the core's
// contract is checked after everything else (ContractChecks.h).
const std::vector<CheckEntry>& checkTable()
{
    static const std::vector<CheckEntry> table = withContractChecks({
        {{"entry", "Entry point found and bound", 1, false}, entryCheck},
        {{"counts", "Counts and flags sane", 1, false}, countsCheck},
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
    });
    return table;
}

} // namespace

const char* checkStatusName(CheckStatus status)
{
    switch (status)
    {
    case CheckStatus::Pass:
        return "PASS";
    case CheckStatus::Warn:
        return "WARN";
    case CheckStatus::Fail:
        return "FAIL";
    case CheckStatus::Skip:
        return "SKIP";
    }
    return "?";
}

const std::vector<CheckInfo>& validationChecks()
{
    static const std::vector<CheckInfo> infos = []
    {
        std::vector<CheckInfo> list;
        for (const auto& entry : checkTable())
            list.push_back(entry.info);
        return list;
    }();
    return infos;
}

CheckResult runCheck(const std::string& name, const CheckContext& context)
{
    for (const auto& entry : checkTable())
        if (name == entry.info.name)
        {
            try
            {
                return entry.run(context);
            }
            catch (const CoreRefused& error)
            {
                // The entry check reports the core the plug-in cannot use; the others, which
                // need it, are skipped for that one reason.
                return name == "entry" ? fail(error.what()) : skip(error.what());
            }
            catch (const std::exception& error)
            {
                return fail(error.what());
            }
        }
    throw ToolError("unknown check '" + name + "'");
}

} // namespace aaxtool
