// Writes the host-call fuzzer's seeds into the folder given as the argument: the call sequences
// of a host's session (set-up, automation, saving, restoring, rendering, the editor, shut-down),
// of a host calling too early and too late, and of a core calling back, restoring the chunks the
// plug-in really saves.
#include "FuzzSupport.h"
#include "HostCallSequence.h"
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

class Writer
{
public:
    explicit Writer(uint8_t layout) { out.u8(layout); }

    Writer& op(Operation operation)
    {
        out.u8(operation);
        return *this;
    }
    Writer& setValue(uint8_t parameter, double value)
    {
        op(hostcalls::setValue);
        out.u8(parameter).u16(normalized(value));
        return *this;
    }
    Writer& getValue(uint8_t parameter)
    {
        op(hostcalls::getValue);
        out.u8(parameter).range(-1, 16);
        return *this;
    }
    Writer& valueToText(uint8_t parameter, double value)
    {
        op(hostcalls::valueToText);
        out.u8(parameter).u16(normalized(value)).range(-1, 31);
        return *this;
    }
    Writer& textToValue(uint8_t parameter, const std::string& text)
    {
        op(hostcalls::textToValue);
        out.u8(parameter).bytes(std::vector<uint8_t>(text.begin(), text.end()));
        return *this;
    }
    Writer& describe(uint8_t parameter, int index)
    {
        op(describeParameter);
        out.u8(parameter).range(-2, index).range(-1, 31).u16(normalized(0.6));
        return *this;
    }
    Writer& save(int index)
    {
        op(saveChunk);
        out.range(-1, index).u8(kControlsChunk);
        return *this;
    }
    Writer& restore(const aaxhost::Chunk& chunk, Operation how = setChunk)
    {
        op(how);
        out.u8(kInputChunkID)
            .u32(chunk.id())
            .u32(static_cast<uint32_t>(chunk.record()->fSize))
            .bytes(chunk.data());
        return *this;
    }
    Writer& render(int length)
    {
        op(hostcalls::render);
        out.range(1, length);
        return *this;
    }
    Writer& editor(uint8_t modeOrSelector, Operation which)
    {
        op(which);
        out.u8(modeOrSelector);
        return *this;
    }
    Writer& coreCall(uint8_t choice, int index, int value, double amount)
    {
        op(coreCallsHost);
        out.u8(choice).range(-2, index).range(-1, value).u16(normalized(amount)).u16(0);
        return *this;
    }
    Writer& notify(uint32_t type)
    {
        op(notification);
        out.u32(type).bytes({1, 0, 0, 0});
        return *this;
    }

    fuzzsupport::ByteWriter out;

private:
    static uint16_t normalized(double value)
    {
        return static_cast<uint16_t>((value + 0.25) / 1.5 * 65535.0 + 0.5);
    }
};

// The chunks a host saves from an instance whose values were changed.
std::vector<aaxhost::Chunk> realChunks(fuzzsupport::PluginSession& session)
{
    aaxhost::Instance* instance = nullptr;
    if (!session.host.createInstance(instance, {}) || !instance->initialize())
        fuzzsupport::setupFailed("cannot make an instance");
    instance->effect()->SetParameterNormalizedValue("0", 0.8);
    instance->effect()->SetParameterNormalizedValue("2", 0.25);
    std::vector<aaxhost::Chunk> chunks;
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
    const std::vector<aaxhost::Chunk> chunks = realChunks(session);
    const aaxhost::Chunk& controls = chunks[0];
    const aaxhost::Chunk& state = chunks[1];
    // Choices in the opcode table of the fuzzer's core calls.
    constexpr uint8_t automate = 0, sizeWindow = 4, updateDisplay = 8, beginEdit = 9, endEdit = 10;

    std::vector<std::pair<std::string, Writer>> seeds;
    for (uint8_t layout = 0; layout < 3; ++layout)
    {
        Writer w(layout);
        w.op(initialize).setValue(1, 0.3).setValue(kBypassParameter, 1.0).getValue(2).valueToText(1, 0.5);
        w.textToValue(1, "0.25").save(0).save(1).render(512).op(coefficients).render(512).render(1024);
        w.op(restoreSaved).restore(state).restore(controls, compareChunk).op(uninitialize);
        seeds.emplace_back("session-" + std::to_string(layout), w);
    }
    {
        Writer w(2);
        w.setValue(1, 0.9).getValue(1).describe(2, 1).save(1).restore(state).op(coefficients);
        w.editor(0, openEditor).op(idle).notify(0x7365746E).op(initialize).render(256).save(0);
        seeds.emplace_back("before-initialize", w);
    }
    {
        Writer w(1);
        w.op(initialize).render(128).save(1).op(uninitialize).getValue(1).setValue(3, 0.5).save(1);
        w.op(restoreSaved).restore(state).restore(controls).op(coefficients).op(idle).notify(2);
        w.op(resetField);
        w.out.range(-1, 5).u8(16);
        seeds.emplace_back("after-uninitialize", w);
    }
    {
        Writer w(2);
        w.op(initialize).editor(0, openEditor).editor(0, editorCalls).editor(1, editorCalls);
        w.coreCall(sizeWindow, 0, 400, 0.0).editor(0, editorCalls).op(idle).editor(2, editorCalls);
        w.editor(1, openEditor).editor(0, editorCalls).op(uninitialize);
        seeds.emplace_back("editor", w);
    }
    {
        Writer w(2);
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

    bool ok = true;
    for (const auto& [name, writer] : seeds)
        ok = writer.out.save(folder + "/" + name) && ok;
    return ok ? 0 : 1;
}
