/*
 * Puts a core, and the plug-in around it, through a table of named checks that each answer pass,
 * warn, fail or skip with a line of detail. runCheck() finds the entry by name, runs it and turns
 * what it throws into a result, so the helpers can simply throw. Checks see the core from two
 * sides: a CoreReader calls it directly, and a PluginSession creates plug-in instances as a host
 * would. The test signal's noise and the parameter values come from the context's seed, so a run
 * can be repeated with the same input.
 */
#include "ValidationChecks.h"

#include "AudioLevels.h"
#include "ContractChecks.h"
#include "CoreReader.h"
#include "ParameterTable.h"
#include "PluginSession.h"
#include "Renderer.h"
#include "TextEncoding.h"
#include "ToolError.h"
#include "core_host/CoreShape.h"
#include "core_host/VstOpcodes.h"
#include "host/RefCounted.h"
#include "x11/EditorWindow.h"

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

// The first character lands in the highest byte: 0x56, 0x73, 0x74 and 0x50 make 0x56737450.
constexpr VstInt32 kEffectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';
// Steps of 0.01 from 0 to 1 with both ends included: step 0 gives 0.0 and step 100 gives 1.0.
constexpr int kScanSteps = 101;
constexpr std::size_t kStoredTextLength = 16;
constexpr int kMaxSaneChannels = 64;
constexpr double kResyncSeconds = 1.5;
constexpr int kLifecycleRounds = 20;
constexpr const char* kBypassID = "MasterBypassID";

const Layout kLayouts[] = {Layout::Mono, Layout::MonoStereo, Layout::Stereo};

CheckResult pass(std::string detail)
{
    return {CheckStatus::Pass, std::move(detail)};
}

CheckResult warn(std::string detail)
{
    return {CheckStatus::Warn, std::move(detail)};
}

CheckResult fail(std::string detail)
{
    return {CheckStatus::Fail, std::move(detail)};
}

CheckResult skip(std::string detail)
{
    return {CheckStatus::Skip, std::move(detail)};
}

// Turns a failed host call into an exception, which runCheck() reports as the check's failure with
// `what` in front.
void check(const aaxhost::Status& status, const std::string& what)
{
    if (!status)
        throw ToolError(what + ": " + status.message());
}

// The core file itself (a staged copy would be gone with its location).
std::string corePathOf(const CheckContext& context)
{
    return context.plugin.core.empty() ? PluginLocation(context.plugin).corePath() : context.plugin.core;
}

// A check that reads the core directly goes no further than the plug-in would.
void requireUsable(const CoreReader& reader)
{
    const std::string fault = reader.fault();
    // The type matters: runCheck() answers CoreRefused with a skip for every check but "entry",
    // and other exceptions with a failure.
    if (!fault.empty())
        throw CoreRefused(unusableCoreMessage(fault));
}

// A test signal: a 440 Hz sine at -6 dBFS with a little seeded noise, so that a core sees more
// than one frequency.
Audio testSignal(int sampleRate, double seconds, uint32_t seed)
{
    // Seeding anew on each call makes equal arguments give equal samples.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
    Audio audio;
    audio.sampleRate = sampleRate;
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    audio.channels.assign(2, std::vector<float>(frames));
    for (std::size_t i = 0; i < frames; ++i)
    {
        const float sine =
            0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / sampleRate));
        audio.channels[0][i] = sine + noise(random);
        // The second channel carries the inverted sine with noise of its own, so the two sides
        // differ and swapped channels would show in a comparison. Sine and noise together stay
        // within 0.51, well below full scale.
        audio.channels[1][i] = -sine + noise(random);
    }
    return audio;
}

// Notes for cores that make sound from MIDI: a chord held over most of the signal.
std::vector<MidiEvent> testPhrase(double seconds)
{
    std::vector<MidiEvent> events;
    for (uint8_t key : {48, 55, 60, 64})
    {
        // A note-on (0x90) at the start and a note-off (0x80) at three quarters of the time, both
        // three bytes long: a signal of 0.5 s releases its keys at 0.375 s.
        events.push_back({0.0, {0x90, key, 100}, 3});
        events.push_back({seconds * 0.75, {0x80, key, 0}, 3});
    }
    // The loop above adds on and off in turn, but render() stops at the first event that is not
    // due. Unsorted, the first key's release would hold back the other three keys. The stable sort
    // keeps the keys in order within each moment.
    std::stable_sort(events.begin(), events.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.seconds < b.seconds; });
    return events;
}

RenderResult renderSignal(aaxhost::Instance& instance, Layout layout, const Audio& audio, int blockSize)
{
    RenderSettings settings;
    settings.layout = layout;
    settings.blockSize = blockSize;
    settings.midi = testPhrase(audio.seconds());
    Progress quiet;
    return render(instance, audio, settings, quiet);
}

// ---- The checks -------------------------------------------------------------------------------

CheckResult entryCheck(const CheckContext& context)
{
    const std::string corePath = corePathOf(context);
    std::ostringstream detail;
    {
        // The reader lives only in this block, so the direct look at the core is over before the
        // plug-in session starts.
        CoreReader reader(corePath);
        // Tested ahead of the general fault, so that a wrong record gets its own message.
        if (reader.record().magic != kEffectMagic)
            return fail("the entry's record does not start with 'VstP'");
        // The plug-in is not asked to bind a record it would call through a null pointer of.
        const std::string fault = reader.fault();
        if (!fault.empty())
            return fail(fault);
        detail << "entry \"" << reader.entryName() << "\" gives a 'VstP' record";
    }
    PluginSession session(context.plugin);
    session.createInstance(Layout::Stereo, 48000.0f); // fails when the plug-in reports no core
    detail << "; the plug-in binds it";
    return pass(detail.str());
}

CheckResult countsCheck(const CheckContext& context)
{
    CoreReader reader(corePathOf(context));
    const AEffect& record = reader.record();
    std::ostringstream detail;
    detail << record.numParams << " parameters, " << record.numPrograms << " programs, " << record.numInputs
           << " in, " << record.numOutputs << " out, delay " << record.initialDelay << ", flags 0x"
           << std::hex << record.flags << std::dec;
    // Problems are collected and not returned one at a time, so that one run names them all. If
    // there are any, the plug-in is not started.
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
    // The plug-in publishes one parameter more than the core has: a core with 10 must show 11.
    // `published` starts at 0, which can never match, so a call that leaves it untouched fails
    // here too.
    if (record.numParams >= 0 && published != record.numParams + 1)
        return fail(detail.str() + "; the plug-in publishes " + std::to_string(published) + " parameters");
    // The core is still usable with more channels, so this is a warning and not a failure.
    if (record.numInputs > 4 || record.numOutputs > 2)
        return warn(detail.str() + "; channels beyond 4 in / 2 out get silence and are discarded");
    return pass(detail.str());
}

// The plug-in's scan of one parameter: the 101 steps, then the core's own value back.
void scan(CoreReader& reader, int index, float own)
{
    // Each value is worked out from the step number, so no rounding error builds up on the way to
    // 1.0. The last call has to stay the one that sets `own`, since the check compares values
    // after the scan.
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
    // Three separate passes: all values are read before the first scan and again after the last.
    // That way a parameter whose answer stops being a number because another one was scanned is
    // noticed as well.
    for (std::size_t index = 0; index < count; ++index)
        own[index] = fresh.parameter(static_cast<int>(index));
    for (std::size_t index = 0; index < count; ++index)
        if (std::isfinite(own[index]))
            scan(fresh, static_cast<int>(index), own[index]);
    for (std::size_t index = 0; index < count; ++index)
        afterScan[index] = fresh.parameter(static_cast<int>(index));

    std::vector<std::string> twoState, moved, notNumbers;
    std::size_t continuous = 0;
    // Row 0 is not one of the core's parameters. The plug-in's row index is one above the core's,
    // so row 1 belongs to core parameter 0.
    for (std::size_t i = 1; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        if (row.twoState)
            twoState.push_back(row.id);
        else
            ++continuous;
        // The scan hands the core 101 values and then its own value back, exactly.
        const auto index = static_cast<std::size_t>(row.index - 1);
        // Also catches a row index of 0: minus one, it wraps round to the largest size and is
        // passed over.
        if (index >= count)
            continue;
        // The tests for a number come first, because NaN is unequal to everything and would
        // otherwise be listed as a value that moved.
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
    // Reached only when the values are right, so a missing text can lower the result to a warning
    // but never hide a failure.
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
        // Put back after the steps, so that each parameter is tried with the others at the values
        // they had.
        const float saved = reader.parameter(index);
        for (int step = 0; step < kScanSteps; ++step)
        {
            reader.setParameter(index, static_cast<float>(step * 0.01));
            bool terminated = true;
            const std::string text = reader.parameterDisplay(index, terminated);
            if (!terminated)
                return fail("parameter " + std::to_string(index) +
                            " writes a display text of 1024 bytes or more");
            // Counted per text and not per parameter: one parameter that is too long at every step
            // adds 101. A text of exactly 16 is within the limit.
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
    // The second half asks the plug-in for the same steps. A long text from the core is only a
    // warning, since the plug-in can cut it, but a long one from the plug-in itself is a failure.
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

// The first sample (in time) that is not a normal number or zero, described; empty when there is
// none.
std::string badSample(const Audio& output)
{
    const auto place = firstSample(output,
                                   [](float sample)
                                   {
                                       const int kind = std::fpclassify(sample);
                                       // Zero is a class of its own and passes. A value such as
                                       // 1e-40f is subnormal and is reported, although it is
                                       // finite.
                                       return kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL;
                                   });
    return place ? describeSample(*place, output.sampleRate) : std::string();
}

// "the restored instance's output holds NaN at channel 1, frame 100 (0.002 s)", or empty when
// every output sample is a number.
std::string nonFiniteOutput(const RenderResult& result, const std::string& whose)
{
    const auto place = firstSample(result.output, [](float sample) { return !std::isfinite(sample); });
    return place ? whose + " output holds " + describeSample(*place, result.output.sampleRate)
                 : std::string();
}

CheckResult renderCheck(const CheckContext& context)
{
    constexpr int kRates[] = {44100, 48000, 96000};
    constexpr int kBlocks[] = {1, 64, 511, 4096};
    PluginSession session(context.plugin);
    // Three rates, three layouts and four block lengths make 36 configurations on 9 instances.
    // Each instance is kept for all four lengths, so the change from one block length to the next
    // is tried too.
    std::size_t configurations = 0;
    double peak = 0.0;
    for (int rate : kRates)
        for (Layout layout : kLayouts)
        {
            auto& instance = session.createInstance(layout, static_cast<float>(rate));
            for (int block : kBlocks)
            {
                // At least 0.1 s, and about two blocks if that is longer: 4096 frames at 48000 Hz
                // ask for 8192 / 48000 = 0.171 s, while at 96000 Hz the 0.1 s already covers them.
                const Audio audio = testSignal(rate, std::max(0.1, 2.0 * block / rate), context.seed);
                const auto result = renderSignal(instance, layout, audio, block);
                const std::string bad = badSample(result.output);
                if (!bad.empty())
                    return fail(bad + " in the output at " + std::to_string(rate) + " Hz, " +
                                layoutName(layout) + ", blocks of " + std::to_string(block));
                // The peak is for the reader of the report only; a loud output does not fail the
                // check.
                for (const auto& channel : result.output.channels)
                    for (float sample : channel)
                        peak = std::max(peak, static_cast<double>(std::fabs(sample)));
                ++configurations;
            }
            session.destroyInstance(instance);
        }
    std::ostringstream detail;
    detail << configurations
           << " configurations (44.1/48/96 kHz, blocks 1/64/511/4096, 3 layouts), output peak " << peak;
    return pass(detail.str());
}

CheckResult bypassCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    std::ostringstream detail;
    // MonoStereo is left out because it has one input and two outputs, and the comparison below
    // needs equal channel counts.
    for (Layout layout : {Layout::Mono, Layout::Stereo})
    {
        auto& instance = session.createInstance(layout, 48000.0f);
        // Set before the first block, so that the whole output is expected to be bypassed. The
        // call answers 0 for success.
        if (instance.effect()->SetParameterNormalizedValue(kBypassID, 1.0) != 0)
            return fail("the plug-in refused the master bypass");
        const Audio audio = testSignal(48000, 0.25, context.seed);
        const auto result = renderSignal(instance, layout, audio, 512);
        // Looked for before the comparison: NaN is unequal even to itself, so an exact copy of it
        // would be reported as a difference.
        const std::string bad = nonFiniteOutput(result, std::string("the bypassed ") + layoutName(layout));
        if (!bad.empty())
            return fail(bad);
        // Compared with what the inputs received, channel by channel and sample by sample, without
        // tolerance. An output that is late by a single sample fails.
        if (result.output.channels != result.input.channels)
            return fail(std::string("bypassed output differs from the input (") + layoutName(layout) + ")");
        session.destroyInstance(instance);
        detail << (detail.tellp() > 0 ? ", " : "") << layoutName(layout);
    }
    return pass("bit-exact (" + detail.str() + ")");
}

// Sets seeded values through the host once the core's first display update let them through;
// answers how many arrived.
int setSeededValues(PluginSession& session, aaxhost::Instance& instance, uint32_t seed)
{
    auto& effect = *instance.effect();
    // Without that update the values would not get through, so nothing is set; the 0 makes
    // stateCheck() end in a warning at best.
    if (!session.waitForResync(kResyncSeconds))
        return 0;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int arrived = 0;
    for (const auto& row : readParameters(effect))
    {
        // A drawn value could switch the bypass on, and the two renders compared later would then
        // say little about the core.
        if (row.id == kBypassID)
            continue;
        const double value = unit(random);
        effect.SetParameterNormalizedValue(row.id.c_str(), value);
        double now = 0.0;
        effect.GetParameterNormalizedValue(row.id.c_str(), &now);
        // Compared with the value before and not with the one sent, because a two-state parameter
        // may settle on another number. One that lands where it already was is not counted.
        arrived += now != row.value ? 1 : 0;
    }
    return arrived;
}

CheckResult stateCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    auto& first = session.createInstance(Layout::Stereo, 48000.0f);
    const int changed = setSeededValues(session, first, context.seed);
    std::vector<aaxhost::Chunk> chunks;
    // Saved before anything is rendered, so the chunks hold the state from which both instances
    // start their render.
    check(first.saveChunks(chunks), "cannot save the chunks");
    auto& second = session.createInstance(Layout::Stereo, 48000.0f);
    check(second.restoreChunks(chunks), "cannot restore the chunks");

    std::vector<aaxhost::Chunk> again;
    check(second.saveChunks(again), "cannot save the restored chunks");
    std::size_t sameChunks = 0;
    // Stops at the shorter list, as the second save may give another number of chunks. The count
    // is only reported; the rendered audio decides the result.
    for (std::size_t i = 0; i < std::min(chunks.size(), again.size()); ++i)
        sameChunks += chunks[i].bytes() == again[i].bytes() ? 1 : 0;

    const Audio audio = testSignal(48000, 0.5, context.seed);
    // Both instances render the same samples in the same blocks, and for each it is the first
    // render. A difference therefore points to the restored state.
    const auto original = renderSignal(first, Layout::Stereo, audio, 512);
    const auto restored = renderSignal(second, Layout::Stereo, audio, 512);
    std::ostringstream detail;
    detail << chunks.size() << " chunks saved and restored, " << changed << " values changed first, "
           << sameChunks << " of " << chunks.size() << " saved again identically";
    // NaN equals nothing, not even itself: such an output is named, not called different.
    for (const auto& bad : {nonFiniteOutput(original, "the saved instance's"),
                            nonFiniteOutput(restored, "the restored instance's")})
        if (!bad.empty())
            return fail(detail.str() + "; " + bad);
    if (original.output.channels != restored.output.channels)
        return fail(detail.str() + "; the restored instance renders differently");
    detail << "; renders bit-identically";
    // With nothing changed, both instances held their opening values, so equal output proves less
    // and is only a warning.
    if (changed == 0)
        return warn(detail.str() + " (no value could be changed through the host: the core never announced a "
                                   "display update)");
    return pass(detail.str());
}

CheckResult lifecycleCheck(const CheckContext& context)
{
    PluginSession session(context.plugin);
    // Taken with the session already open, so its own host objects are part of the baseline and
    // only what an instance leaves behind shows up.
    const int32_t before = aaxhost::liveHostObjects();
    for (int round = 0; round < kLifecycleRounds; ++round)
    {
        // The remainder walks through the layouts in turn: 20 rounds give Mono and MonoStereo 7
        // each and Stereo 6.
        auto& instance = session.createInstance(kLayouts[round % 3], 48000.0f);
        const Audio audio = testSignal(48000, 0.02, context.seed);
        const auto result = renderSignal(instance, kLayouts[round % 3], audio, 256);
        const std::string bad = nonFiniteOutput(result, "instance " + std::to_string(round + 1) + "'s");
        if (!bad.empty())
            return fail(bad);
        session.destroyInstance(instance);
        const int32_t now = aaxhost::liveHostObjects();
        // Compared after every round, so the message names the first instance that left an object
        // behind.
        if (now != before)
            return fail("live host objects " + std::to_string(before) + " -> " + std::to_string(now) +
                        " after instance " + std::to_string(round + 1));
    }
    // Asked only after the last instance is gone, since a live one would rightly keep the module
    // loaded. 0 is the COM answer for yes.
    const int32_t canUnload = session.host().bundle().symbol<ACFCanUnloadNowProc>(acfentry::kCanUnloadNow)(
        session.host().hostUnknown());
    if (canUnload != 0)
        return fail("ACFCanUnloadNow answers " + std::to_string(canUnload) + " with every instance released");
    return pass(std::to_string(kLifecycleRounds) + " instances created and released; live objects back to " +
                std::to_string(before) + ", ACFCanUnloadNow 0");
}

CheckResult editorCheck(const CheckContext& context)
{
    {
        // The flag is read from the record alone, in a block of its own, so the reader is gone
        // before the session opens.
        CoreReader reader(corePathOf(context));
        if ((reader.record().flags & effFlagsHasEditor) == 0)
            return skip("the core has no editor");
    }
    // Asked before the window is opened, so a machine without a display gets a skip and not an
    // error.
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
    // The negated form refuses NaN too, before the size is turned into whole window sides.
    if (!(opening.horz >= 1.0f && opening.vert >= 1.0f))
        return fail("the editor reports a size of " + detail.str() + ", which no window can have");
    detail.str("");
    detail << "opened at " << opening.horz << "x" << opening.vert;
    const int width = windowSide(opening.horz), height = windowSide(opening.vert);
    window->resize(width, height);
    // Twenty rounds with a 10 ms pause give the editor at least 0.2 s of idle time. Each round
    // handles window events, wakes the editor's timer and pumps the session. The second resize
    // comes in round 10, so nine more rounds follow in which the editor can react to it.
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
    // True when windowSide() had to change the size the editor asked for. The editor has worked by
    // then, so this is a warning.
    if (width != opening.horz || height != opening.vert)
        return warn(detail.str() + "; larger than the tool makes a window (at most " +
                    std::to_string(kMaxWindowSide) + " a side): shown at " + std::to_string(width) + "x" +
                    std::to_string(height));
    const std::string otherErrors = window->otherConnectionErrors();
    if (!otherErrors.empty())
        return warn(detail.str() + "; " + otherErrors);
    return pass(detail.str());
}

// A check's description and the function that runs it. validationChecks() hands out only the first
// half, so the function is reached through runCheck().
struct CheckEntry
{
    CheckInfo info;
    std::function<CheckResult(const CheckContext&)> run;
};

// The core's contract is checked after everything else (ContractChecks.h).
std::vector<CheckEntry> withContractChecks(std::vector<CheckEntry> table)
{
    for (const auto& contract : contractChecks())
        table.push_back({contract.info, contract.run});
    return table;
}

const std::vector<CheckEntry>& checkTable()
{
    // Built once, on first use. The order here is the order in which the battery runs and reports,
    // and the short names are what --check accepts, so each must be unique: runCheck() takes the
    // first match.
    static const std::vector<CheckEntry> table = withContractChecks({
        {{"entry", "Entry point found and bound"}, entryCheck},
        {{"counts", "Counts and flags sane"}, countsCheck},
        {{"scan", "101-step scan of every parameter"}, parameterScanCheck},
        {{"texts", "Display texts within 16 characters"}, displayTextCheck},
        {{"render", "Rendering without NaN, Inf or denormals"}, renderCheck},
        {{"bypass", "Bypass bit-exact"}, bypassCheck},
        {{"state", "State round trip bit-identical"}, stateCheck},
        {{"lifecycle", "Repeated create/destroy"}, lifecycleCheck},
        {{"editor", "Editor open/idle/resize/close"}, editorCheck},
    });
    return table;
}

} // namespace

// These words are more than display text: a child writes one into its answer file, and the parent
// turns it back into a status by comparing it with the names given here.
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
    // Copied from the table once and kept for the program's life, so callers may hold on to
    // references into the list.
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
            // Handlers are tried in order, so the refused core is caught before the general case
            // turns the remaining exceptions into failures.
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
    // Outside the try block, so an unknown name reaches the caller as an error and is not reported
    // as a failed check.
    throw ToolError("unknown check '" + name + "'");
}

} // namespace aaxtool
