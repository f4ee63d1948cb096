// A VST 2.4 core for tests: configurable through TestCoreControl, recording every call. Built in
// several variants that differ only in which entry names they export (TestCoreEntry.cpp).
#include "TestCoreControl.h"
#include "TestCoreEntry.h"
#include "core_host/VstOpcodes.h"
#include "platform/Export.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{

// Presents a record whose functions pass each call to the current script before acting on it.
// createEffect builds a TestEffect, lets the script shape the embedded AEffect, sizes the storage
// from the result and hands out a pointer to that record; the record's functions find their
// TestEffect again through its object field. Ownership passes to the caller at the return and ends
// with effClose. A script must be installed before the entry runs if it is to shape the record,
// since configure and programName are consulted only there.
TestCoreControl control;
TestCoreScript defaultScript;

// Looked up afresh at each use, so a replaced script takes over from the next hook. The pointer is
// not owned: an installed script must stay alive until it is replaced or reset to null, library
// unload included, because the unload notice still goes through here.
TestCoreScript& script()
{
    return control.script != nullptr ? *control.script : defaultScript;
}

struct TestEffect
{
    AEffect effect{};
    audioMasterCallback host = nullptr;
    // Indexes values without a further check in currentValue and setParameter, so it must stay
    // below values.size(). Zero is a valid start because at least one program is stored.
    std::atomic<int> currentProgram{0};
    // Per program, per parameter; atomic, as a core's own threads may set values too.
    std::vector<std::unique_ptr<std::atomic<float>[]>> values;
    // Length of each array in values, fixed at creation, whereas effect.numParams can change
    // later.
    std::size_t storedParameters = 0;
    std::vector<std::vector<char>> programNames;
    std::vector<char> storedChunk;
    // Top, left, bottom, right: 300 high and 500 wide.
    ERect rect{0, 0, 300, 500};
};

// The most parameters and programs the core keeps values for: a script may declare any count, up
// to absurd ones, without the core itself allocating for them.
constexpr std::size_t kMaxStoredParameters = 256;
constexpr std::size_t kMaxStoredPrograms = 256;

// Records the plug-in refused and never closed stay reachable here instead of leaking.
std::mutex liveLock;
std::set<TestEffect*> liveEffects;

TestEffect& owner(AEffect* effect)
{
    return *static_cast<TestEffect*>(effect->object);
}

void closeEffect(TestEffect& self)
{
    {
        std::lock_guard<std::mutex> guard(liveLock);
        // The entry leaves the set before the delete, so the set never holds a pointer to freed
        // memory.
        liveEffects.erase(&self);
    }
    delete &self;
}

void record(TestCoreCall::Kind kind, AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
            void* ptr, float opt, void* outputs = nullptr)
{
    // Runs on the calling thread ahead of the core's own work, so the script sees output buffers
    // not yet filled and values not yet changed.
    script().onCall(TestCoreCall{kind, effect, opcode, index, value, ptr, opt, outputs});
}

// The record's count may change under a script's hand: only stored values are ever touched.
bool validParameter(TestEffect& self, VstInt32 index)
{
    // If a script raises numParams from 4 to 1000 after creation, index 4 passes the first line
    // but fails the second. The sign test comes first because a negative index would turn huge in
    // the cast.
    return index >= 0 && index < self.effect.numParams &&
           static_cast<std::size_t>(index) < self.storedParameters;
}

// The value itself, read without going through the recorded getParameter.
float currentValue(TestEffect& self, VstInt32 index)
{
    if (!validParameter(self, index))
        return 0.0f;
    return self.values[static_cast<std::size_t>(self.currentProgram)][static_cast<std::size_t>(index)].load();
}

VstIntPtr dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    record(TestCoreCall::dispatcher, effect, opcode, index, value, ptr, opt);
    auto& self = owner(effect);
    VstIntPtr result = 0;
    if (script().dispatch(effect, self.host, opcode, index, value, ptr, opt, result))
    {
        // A script that answers effClose itself still gets the record freed here, so it must not
        // free it too. The result is a local and outlives the record.
        if (opcode == effClose)
            closeEffect(self);
        return result;
    }

    switch (opcode)
    {
    case effClose:
        closeEffect(self);
        return 0;
    case effSetProgram:
        // Checked against both the declared and the stored count: with 1000 programs declared only
        // 256 are stored, so 256 is ignored and the current program stays.
        if (value >= 0 && value < effect->numPrograms && static_cast<std::size_t>(value) < self.values.size())
            self.currentProgram = static_cast<int>(value);
        return 0;
    case effGetProgram:
        return self.currentProgram;
    case effSetProgramName:
        if (ptr != nullptr && self.currentProgram < static_cast<int>(self.programNames.size()))
        {
            auto& name = self.programNames[static_cast<std::size_t>(self.currentProgram)];
            // Copies at most 63 characters and leaves the last byte alone; it is zero from
            // creation, which terminates a longer name.
            std::strncpy(name.data(), static_cast<const char*>(ptr), name.size() - 1);
        }
        return 0;
    case effGetProgramName:
        if (ptr != nullptr && self.currentProgram < static_cast<int>(self.programNames.size()))
            std::strcpy(static_cast<char*>(ptr),
                        self.programNames[static_cast<std::size_t>(self.currentProgram)].data());
        return 0;
    case effGetParamLabel:
        if (ptr != nullptr && validParameter(self, index))
            script().parameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        // Shows the stored value, which can differ from what getParameter answers, as that passes
        // through parameterValue.
        if (ptr != nullptr && validParameter(self, index))
            script().parameterDisplay(index, currentValue(self, index), static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        if (ptr != nullptr && validParameter(self, index))
            script().parameterName(index, static_cast<char*>(ptr));
        return 0;
    case effEditGetRect:
        // The pointer leads into the TestEffect itself and is valid only until the effect is
        // closed.
        if (ptr != nullptr)
            *static_cast<ERect**>(ptr) = &self.rect;
        return 1;
    case effGetChunk:
    {
        VstIntPtr size = 0;
        const void* bytes = script().chunk(size);
        // The script's chunk wins; the bytes kept from effSetChunk serve only when it has none.
        // Those stay owned by the effect, and the next effSetChunk may invalidate the pointer.
        if (bytes == nullptr && !self.storedChunk.empty())
        {
            bytes = self.storedChunk.data();
            size = static_cast<VstIntPtr>(self.storedChunk.size());
        }
        if (ptr != nullptr)
            *static_cast<const void**>(ptr) = bytes;
        return size;
    }
    case effSetChunk:
        // Takes a copy and leaves the parameter values as they are. A null pointer or a size of 0
        // or less keeps the previous chunk.
        if (ptr != nullptr && value > 0)
            self.storedChunk.assign(static_cast<const char*>(ptr), static_cast<const char*>(ptr) + value);
        return 0;
    case effCanBeAutomated:
        return validParameter(self, index) ? 1 : 0;
    default:
        return 0;
    }
}

void setParameter(AEffect* effect, VstInt32 index, float value)
{
    record(TestCoreCall::setParameter, effect, 0, index, 0, nullptr, value);
    auto& self = owner(effect);
    // The value is stored unclamped, NaN included; a call with an invalid index is recorded but
    // changes nothing.
    if (validParameter(self, index))
        self.values[static_cast<std::size_t>(self.currentProgram)][static_cast<std::size_t>(index)].store(
            value);
}

float getParameter(AEffect* effect, VstInt32 index)
{
    record(TestCoreCall::getParameter, effect, 0, index, 0, nullptr, 0.0f);
    // The hook runs for an invalid index too, with 0 as the stored value.
    return script().parameterValue(index, currentValue(owner(effect), index));
}

void processReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    record(TestCoreCall::processReplacing, effect, 0, 0, sampleFrames, inputs, 0.0f, outputs);
    script().onProcess(effect, owner(effect).host, sampleFrames);
    if (script().allocateInProcess())
    {
        static void* volatile kept = nullptr; // keeps the compiler from dropping the pair
        kept = std::malloc(64);
        std::free(kept);
    }
    if (script().yieldInProcess())
        std::this_thread::yield();
    // Every declared output is written, from the input of the same number (or the last one), so a
    // core shaped with more channels touches every entry of both arrays.
    const float gain = script().gain();
    // Read after onProcess, so counts changed in that hook apply to this block. The minimum of 1
    // keeps numInputs - 1 from going negative, so inputs[0] must exist even if no inputs are
    // declared. With 1 input and 2 outputs, both outputs copy input 0.
    const int numInputs = std::max(effect->numInputs, 1);
    const int numOutputs = std::max(effect->numOutputs, 0);
    for (int channel = 0; channel < numOutputs; ++channel)
    {
        const float* input = inputs[std::min(channel, numInputs - 1)];
        for (VstInt32 i = 0; i < sampleFrames; ++i)
            outputs[channel][i] = input[i] * gain;
    }
    static volatile float inputSink = 0.0f;
    // Inputs beyond the outputs are touched at their last sample: with 4 inputs, 2 outputs and 64
    // frames, sample 63 of channels 2 and 3. The frame test prevents index -1, and the volatile
    // sink keeps the reads.
    for (int channel = numOutputs; channel < numInputs && sampleFrames > 0; ++channel)
        inputSink = inputSink + inputs[channel][sampleFrames - 1];
}

AEffect* createEffect(audioMasterCallback host, VstInt32 entryKind)
{
    auto self = std::make_unique<TestEffect>();
    self->host = host;
    AEffect& effect = self->effect;
    effect.magic = 0x56737450; // 'VstP'
    effect.dispatcher = &dispatcher;
    effect.setParameter = &setParameter;
    effect.getParameter = &getParameter;
    effect.processReplacing = &processReplacing;
    effect.numPrograms = 3;
    effect.numParams = 4;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = effFlagsCanReplacing | effFlagsHasEditor;
    effect.uniqueID = 0x54657374; // 'Test'
    effect.version = 1;
    effect.object = self.get();
    // Comes after the defaults, so the script can override them, and before the storage is sized
    // from the counts.
    script().configure(effect);

    // Negative counts are raised before the cast, which would make them huge: -5 programs become 1
    // and -5 parameters 0, while 100000 of either become 256.
    const auto programs =
        std::min(static_cast<std::size_t>(std::max(effect.numPrograms, 1)), kMaxStoredPrograms);
    const auto params =
        std::min(static_cast<std::size_t>(std::max(effect.numParams, 0)), kMaxStoredParameters);
    self->storedParameters = params;
    for (std::size_t p = 0; p < programs; ++p)
    {
        self->values.push_back(std::make_unique<std::atomic<float>[]>(params));
        for (std::size_t i = 0; i < params; ++i)
            self->values.back()[i].store(0.0f);
    }
    self->programNames.assign(programs, std::vector<char>(64, '\0'));
    for (std::size_t p = 0; p < programs; ++p)
        script().programName(static_cast<int>(p), self->programNames[p].data());

    // The storage is complete by now, because the host callback may call back into the record from
    // inside the entry.
    record(TestCoreCall::entry, &effect, entryKind, 0, 0, nullptr, 0.0f);
    script().onEntry(host);
    // The effect is destroyed on this path and never enters liveEffects, so a record pointer the
    // script kept is dead afterwards.
    if (script().entryReturnsNull())
        return nullptr;
    std::lock_guard<std::mutex> guard(liveLock);
    liveEffects.insert(self.get());
    return &self.release()->effect;
}

// Tells the script when the library goes, so tests see the unload after effClose.
struct UnloadNotice
{
    // Defined after defaultScript and thus destroyed before it, so the fallback script is still
    // alive for this call.
    ~UnloadNotice() { record(TestCoreCall::unload, nullptr, 0, 0, 0, nullptr, 0.0f); }
} unloadNotice;

} // namespace

OMBRETTE_EXPORT TestCoreControl* testCoreControl()
{
    return &control;
}

AEffect* createTestCoreEffect(audioMasterCallback host, VstInt32 entryKind)
{
    return createEffect(host, entryKind);
}
