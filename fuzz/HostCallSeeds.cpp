// Writes the host-call fuzzer's seeds into the folder given as the argument: the call sequences
// of a host's session (set-up, automation, saving, restoring, rendering, the editor, shut-down),
// of a host calling too early and too late, and of a core calling back, restoring the chunks the
// plug-in really saves.
#include "FuzzSupport.h"
#include "HostCallWriter.h"
#include "PluginSession.h"
#include "SeedFolder.h"

#include "core_host/VstOpcodes.h"
#include "host/Chunk.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace hostcalls;

namespace
{

// The chunks a host saves from an instance whose values were changed.
std::vector<aaxhost::Chunk> realChunks(fuzzsupport::PluginSession& session)
{
    aaxhost::Instance* instance = nullptr;
    if (!session.host.createInstance(instance, {}) || !instance->initialize())
        fuzzsupport::setupFailed("cannot make an instance");
    // These IDs are the ones parameter choices 1 and 3 stand for in the sequence.
    instance->effect()->SetParameterNormalizedValue("0", 0.8);
    instance->effect()->SetParameterNormalizedValue("2", 0.25);
    std::vector<aaxhost::Chunk> chunks;
    // The caller indexes chunks 0 and 1 without checking, so fewer than two ends the run here.
    if (const aaxhost::Status s = instance->saveChunks(chunks); !s || chunks.size() < 2)
        fuzzsupport::setupFailed("cannot save the chunks: " + s.message());
    session.host.destroyInstance(instance);
    return chunks;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = fuzzsupport::seedFolder(argc, argv);
    auto& session = fuzzsupport::PluginSession::get();
    // The chunks are taken from a live instance that is already destroyed when the seeds are laid
    // out.
    const std::vector<aaxhost::Chunk> chunks = realChunks(session);
    const aaxhost::Chunk& controls = chunks[0];
    const aaxhost::Chunk& state = chunks[1];
    // Choices in the opcode table of the fuzzer's core calls.
    constexpr uint8_t automate = 0, sizeWindow = 4, updateDisplay = 8, beginEdit = 9, endEdit = 10;

    std::vector<std::pair<std::string, Writer>> seeds;
    // The layout is the input's first byte, which the sequence reduces modulo the number of
    // components.
    for (uint8_t layout = 0; layout < 3; ++layout)
    {
        Writer w(layout);
        w.op(initialize).setValue(1, 0.3).setValue(kBypassParameter, 1.0).getValue(2).valueToText(1, 0.5);
        // The sequence remembers only the chunk it saved last, so the restoreSaved further on uses
        // the one at index 1, not index 0.
        w.textToValue(1, "0.25").save(0).save(1).render(512).op(coefficients).render(512).render(1024);
        w.op(restoreSaved).restore(state).restore(controls, compareChunk).op(uninitialize);
        seeds.emplace_back("session-" + std::to_string(layout), w);
    }
    {
        Writer w(2);
        // Nothing has been initialised yet, so these calls reach an effect object fresh from
        // creation; initialize follows only after the editor, idle and notification calls.
        w.setValue(1, 0.9).getValue(1).describe(2, 1).save(1).restore(state).op(coefficients);
        w.editor(0, openEditor).op(idle).notify(0x7365746E).op(initialize).render(256).save(0);
        seeds.emplace_back("before-initialize", w);
    }
    {
        Writer w(1);
        // After uninitialize the calls go to the effect object that the sequence still holds a
        // reference to.
        w.op(initialize).render(128).save(1).op(uninitialize).getValue(1).setValue(3, 0.5).save(1);
        w.op(restoreSaved).restore(state).restore(controls).op(coefficients).op(idle).notify(2);
        w.op(resetField);
        // Writer has no method for resetField, so its arguments are written by hand in the order
        // the sequence reads them: field 5 is stored as 6 above the low bound of -1, then a block
        // size of 16, which 16 % 65 leaves unchanged.
        w.out.range(-1, 5).u8(16);
        seeds.emplace_back("after-uninitialize", w);
    }
    {
        Writer w(2);
        w.op(initialize).editor(0, openEditor).editor(0, editorCalls).editor(1, editorCalls);
        // Asks the host for a resize while the editor is open, with index 0 and value 400, then
        // reads the view size or wakes the timer; selector 2 closes the editor, so the next line
        // can open it again in another container mode.
        w.coreCall(sizeWindow, 0, 400, 0.0).editor(0, editorCalls).op(idle).editor(2, editorCalls);
        w.editor(1, openEditor).editor(0, editorCalls).op(uninitialize);
        seeds.emplace_back("editor", w);
    }
    {
        Writer w(2);
        // Automation is bracketed by begin and end edit on the same index, as a core reports a
        // user's gesture.
        w.op(initialize).coreCall(beginEdit, 1, 0, 0.0).coreCall(automate, 1, 0, 0.7);
        w.coreCall(endEdit, 1, 0, 0.0).coreCall(updateDisplay, 0, 0, 0.0).op(idle).render(64);
        w.coreCall(automate, 7, 0, 0.2).save(1).restore(state).textToValue(kInputTextParameter, "");
        seeds.emplace_back("core-calls", w);
    }
    {
        Writer w(0);
        w.op(initialize);
        for (uint8_t parameter = 0; parameter < kParameterChoices; ++parameter)
            w.describe(parameter, 6).valueToText(parameter, 1.0).getValue(parameter);
        w.restore(state, compareChunk).restore(controls, compareChunk);
        seeds.emplace_back("parameters", w);
    }

    // The save stands before the && so that one failed file does not keep the remaining seeds from
    // being written.
    bool ok = true;
    for (const auto& [name, writer] : seeds)
        ok = writer.out.save(folder + "/" + name) && ok;
    return ok ? 0 : 1;
}
