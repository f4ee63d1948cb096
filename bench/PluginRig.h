// The whole plug-in as a host sees it, for the benchmarks: the built module staged with a chosen
// core in a temporary Plug-Ins folder and loaded by the stand-in host; beside it, the same core
// driven directly through its VST 2.4 record, the floor the plug-in's render path is measured
// against.
#pragma once

#include "aax_support/acf/AAX_IMIDINode.h"
#include "aax_support/acf/ACFEntryPoints.h"
#include "cores/test/TestCoreControl.h"
#include "host/Host.h"
#include "platform/Win32.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace benchrig
{

enum class CoreKind
{
    Test, // pass-through: what remains is the plug-in's own cost
    Demo, // the shipped tremolo: a realistic load
};
const char* coreName(CoreKind core);

struct Layout
{
    const char* name;
    int component; // the effect's component (layout) index
    int inputs;
    int outputs;
};
extern const Layout kLayouts[3];

// Shapes the test core and records nothing, so that it runs at full speed.
class ShapeScript : public TestCoreScript
{
public:
    int numParams = 4;
    int numPrograms = 1;
    bool programChunks = false;
    std::vector<char> chunkBytes; // what effGetChunk delivers while not empty

    void configure(AEffect& effect) override;
    const void* chunk(VstIntPtr& size) override;
};

// A staged bundle loaded, started and registered in a host of its own.
class PluginRig
{
public:
    // The test core runs `script` (which must outlive the rig); the demo core ignores it.
    explicit PluginRig(CoreKind core, ShapeScript* script = nullptr);
    ~PluginRig();
    PluginRig(const PluginRig&) = delete;
    PluginRig& operator=(const PluginRig&) = delete;

    // Empty when everything is ready.
    const std::string& error() const { return problem; }
    aaxhost::Host& host() { return pluginHost; }
    // The registered native processing procedure of a layout.
    AAX_CProcessProc processProc(int component) const;
    // A created and initialised instance of a layout, with a playing transport; null on failure.
    aaxhost::Instance* newInstance(int component);
    // The core library, loaded from the staged bundle (the module's own copy).
    HMODULE coreLibrary() const { return library; }
    const std::string& modulePath() const { return module; }

private:
    std::string root, module, core;
    HMODULE library = nullptr;
    TestCoreControl* control = nullptr;
    aaxhost::Host pluginHost;
    std::string problem;
};

// The core's record opened directly with a minimal host callback, as a VST host would.
class DirectCore
{
public:
    DirectCore(HMODULE library, float sampleRate, int maxBlock);
    ~DirectCore();
    DirectCore(const DirectCore&) = delete;
    DirectCore& operator=(const DirectCore&) = delete;

    AEffect* effect() const { return record; }

private:
    AEffect* record = nullptr;
};

// One layout's channels for a direct call, arranged as the plug-in hands them to the core:
// four input pointers and two output pointers, the missing ones repeating channel 0.
struct DirectBuffers
{
    std::vector<std::vector<float>> in, out;
    float* inputs[4] = {};
    float* outputs[2] = {};

    DirectBuffers(const Layout& layout, int samples);
};

// A ready VST event list of short messages spread over the block, as a host keeps it.
class DirectEvents
{
public:
    DirectEvents(int count, int samples);
    void* list() { return storage.data(); }
    int count() const { return numEvents; }

private:
    int numEvents;
    std::vector<VstMidiEvent> records;
    std::vector<std::uint64_t> storage;
};

// Short MIDI messages for the host's MIDI node, spread over the block.
std::vector<AAX_CMidiPacket> midiPackets(int count, int samples);
// Deterministic input material in [-0.5, 0.5].
void fillInput(std::vector<float>& channel, int seed);

} // namespace benchrig
