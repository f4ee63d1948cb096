// Writes the core-adversary fuzzer's seeds into the folder given as the argument: one per way a
// core was seen to crash or corrupt the host, each with a host session that reaches the moment it
// matters (construction, the scan, resume, rendering, chunks, the editor, Uninitialize and the
// release).
#include "HostCallWriter.h"
#include "HostileBehaviourBytes.h"
#include "SeedFolder.h"

#include "core_host/VstOpcodes.h"

#include <string>
#include <utility>
#include <vector>

using namespace hostcalls;
using adversary::BehaviourChoices;

namespace
{

// Choices in the opcode table of the sequence's core calls.
constexpr uint8_t kUpdateDisplay = 8;

// A whole host session: set-up, a value from the host, blocks, chunks saved and restored, the
// editor, then Uninitialize while the host keeps the object, and the release.
Writer session(uint8_t layout)
{
    Writer w(layout);
    w.op(initialize).coreCall(kUpdateDisplay, 0, 0, 0.0).op(idle).op(idle).op(idle).op(idle);
    w.setValue(1, 0.3).render(256).op(coefficients).render(256).save(1).op(restoreSaved).save(0);
    w.editor(0, openEditor).editor(0, editorCalls).editor(1, editorCalls).op(idle).editor(2, editorCalls);
    w.getValue(2).op(uninitialize).getValue(1).setValue(2, 0.6).op(idle);
    return w;
}

fuzzsupport::ByteWriter seed(const BehaviourChoices& choices, uint8_t layout = 2)
{
    fuzzsupport::ByteWriter out;
    adversary::writeBehaviour(out, choices);
    const Writer calls = session(layout);
    out.data.insert(out.data.end(), calls.out.data.begin(), calls.out.data.end());
    return out;
}

std::uint64_t opcodeBits(std::initializer_list<VstInt32> opcodes)
{
    std::uint64_t bits = 0;
    for (const VstInt32 opcode : opcodes)
        bits |= std::uint64_t{1} << opcode;
    return bits;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = fuzzsupport::seedFolder(argc, argv);
    using namespace adversary;
    std::vector<std::pair<std::string, fuzzsupport::ByteWriter>> seeds;
    auto add = [&](const std::string& name, const BehaviourChoices& choices)
    { seeds.emplace_back(name, seed(choices)); };

    BehaviourChoices c;
    c.opcodes = opcodeBits({effMainsChanged, effClose});
    c.reports = gestures;
    add("reports-while-suspended-and-closed", c);

    c = {};
    c.parameters = 4; // two parameters
    c.reports = fromSetParameter | updateDisplay;
    c.link = 1;
    add("linked-pair", c);
    c.parameters = 0; // four parameters in a ring
    add("linked-ring", c);

    c = {};
    c.reports = workerThread | gestures | updateDisplay;
    add("worker-thread", c);

    c = {};
    c.opcodes =
        opcodeBits({effMainsChanged, effSetSampleRate, effSetBlockSize, effGetParamDisplay, effGetChunk,
                    effSetChunk, effEditOpen, effEditGetRect, effEditIdle, effEditClose, effProcessEvents});
    c.reports = fromEntry | fromSetParameter | fromGetParameter | fromProcess | gestures | updateDisplay;
    add("reports-from-every-call", c);

    c = {};
    c.parameters = kNegativeParameters;
    add("negative-count", c);
    c.parameters = kManyParameters;
    add("too-many-parameters", c);
    c.parameters = kHugeParameters;
    c.programs = kHugePrograms;
    c.inputs = kHugeChannels;
    add("counts-near-int-max", c);

    c = {};
    c.parametersLater = kGrownCount;
    c.programsLater = kGrownCount;
    add("counts-grow-after-resume", c);

    for (const auto& [name, bit] : {std::pair{"null-dispatcher", nullDispatcher},
                                    {"null-set-parameter", nullSetParameter},
                                    {"null-get-parameter", nullGetParameter},
                                    {"null-process-replacing", nullProcessReplacing}})
    {
        c = {};
        c.shape = bit;
        add(name, c);
    }

    for (uint8_t value = 1; value < 5; ++value)
    {
        c = {};
        c.value = value;
        add("values-" + std::to_string(value), c);
    }

    c = {};
    c.shape = programChunks;
    c.chunk = kHugeChunk;
    add("chunk-beyond-4-gib", c);

    c = {};
    c.rect[0] = 200; // bottom above top
    c.rect[2] = 100;
    add("rect-inside-out", c);
    c = {};
    c.shape = noRect;
    add("no-rect", c);

    bool ok = true;
    for (const auto& [name, writer] : seeds)
        ok = writer.save(folder + "/" + name) && ok;
    return ok ? 0 : 1;
}
