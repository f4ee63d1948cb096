/*
 * Copies a module and one of two cores into a fresh temporary bundle, starts the module in a host
 * of its own, and hands out its processing procedure and instances. DirectCore opens the same core
 * library without the module, so it must be destroyed before the PluginRig that loaded the
 * library. fillInput and midiPackets feed both paths, which keeps their input the same. Setup
 * failures are not thrown by the rig's own steps: they end up in error(), or as a null pointer.
 */
#include "PluginRig.h"

#include "core_host/VstOpcodes.h"
#include "core_host/VstRecords.h"
#include "platform/ProcAddress.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace benchrig
{

// Columns are name, component index, inputs and outputs. The position in the table equals the
// component index.
const Layout kLayouts[3] = {{"mono", 0, 1, 1}, {"mono-stereo", 1, 1, 2}, {"stereo", 2, 2, 2}};

const char* coreName(CoreKind core)
{
    return core == CoreKind::Test ? "test" : "demo";
}

void ShapeScript::configure(AEffect& effect)
{
    effect.numParams = numParams;
    effect.numPrograms = numPrograms;
    if (programChunks)
        effect.flags |= effFlagsProgramChunks;
}

// The bytes stay owned by chunkBytes, so the pointer holds only until that vector is changed. An
// empty vector yields null and a size of 0.
const void* ShapeScript::chunk(VstIntPtr& size)
{
    size = static_cast<VstIntPtr>(chunkBytes.size());
    return chunkBytes.empty() ? nullptr : chunkBytes.data();
}

PluginRig::PluginRig(CoreKind kind, ShapeScript* script)
{
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The clock value separates runs of the program, and the counter separates rigs made within
    // the same clock tick.
    const fs::path base = fs::temp_directory_path() /
                          ("ombrette-bench-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    const fs::path folder = base / "Plug-Ins" / "LKH Ombrette.aaxplugin" / "Contents" / OMBRETTE_BUNDLE_ARCH;
    std::error_code error;
    fs::create_directories(folder, error);
    root = base.string();
    module = (folder / "LKH Ombrette.aaxplugin").string();
    core = (folder / "LKH Ombrette.dll").string();
    // Another build of the module (OMBRETTE_BENCH_MODULE) can be measured against the same cores.
    const char* moduleSource = std::getenv("OMBRETTE_BENCH_MODULE");
    // An environment variable that is set but empty counts as unset. The core is copied only if
    // this copy succeeded, so that error still describes the first failed copy.
    fs::copy_file(moduleSource != nullptr && *moduleSource != '\0' ? moduleSource : OMBRETTE_BENCH_MODULE,
                  module, error);
    if (!error)
        fs::copy_file(kind == CoreKind::Test ? OMBRETTE_BENCH_TEST_CORE : OMBRETTE_BENCH_DEMO_CORE, core,
                      error);
    if (error)
    {
        problem = "cannot stage the bundle: " + error.message();
        return;
    }
    // Loaded before the module loads it: the same library, so the script reaches the module's core.
    library = LoadLibraryA(core.c_str());
    if (library == nullptr)
    {
        problem = "cannot load the core " + core;
        return;
    }
    if (kind == CoreKind::Test)
    {
        if (auto controlProc = platform::procAddress<TestCoreControlProc>(library, kTestCoreControlName))
        {
            control = controlProc();
            // Set before the module is loaded below, so the script is already in place when the
            // module opens the core.
            control->script = script;
        }
    }
    // Each step runs only if the one before succeeded, so the message kept is that of the first
    // failure.
    aaxhost::Status s = pluginHost.load(module);
    if (s)
        s = pluginHost.startUp();
    if (s)
        s = pluginHost.registerPlugin();
    if (!s)
        problem = s.message();
}

// The host shuts down first, while the core and its script are still there for the module to use.
// The script is detached before the library is released, and the folder goes last because Windows
// refuses to delete the file of a loaded library. A folder that cannot be removed is ignored.
PluginRig::~PluginRig()
{
    pluginHost.shutDown();
    if (control != nullptr)
        control->script = nullptr;
    if (library != nullptr)
        FreeLibrary(library);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

// Looks in the first effect only and returns its first native procedure that is not null. A
// component out of range, or a host without a description, gives null.
AAX_CProcessProc PluginRig::processProc(int component) const
{
    const aaxhost::CollectionRecord* description = pluginHost.description();
    if (description == nullptr || description->effects.empty())
        return nullptr;
    const auto& components = description->effects[0].effect->components;
    if (component < 0 || static_cast<std::size_t>(component) >= components.size())
        return nullptr;
    for (const auto& proc : components[static_cast<std::size_t>(component)]->processProcs)
        if (proc.native && proc.processProc != nullptr)
            return reinterpret_cast<AAX_CProcessProc>(proc.processProc);
    return nullptr;
}

aaxhost::Instance* PluginRig::newInstance(int component)
{
    aaxhost::InstanceOptions options;
    options.component = static_cast<std::size_t>(component);
    options.transportState.playing = true;
    options.transportState.tempo = 120.0;
    options.transportState.tickPosition = 960000;
    aaxhost::Instance* instance = nullptr;
    // The steps run in this order and stop at the first that fails.
    if (!pluginHost.createInstance(instance, options) || !instance->initialize() ||
        !instance->generateCoefficients())
        return nullptr;
    return instance;
}

namespace
{

// One record shared by all direct cores. The transport is marked as playing, but nothing advances
// the position, so each block sees the same time. The valid flags cover the fields filled in
// above.
VstTimeInfo directTime = []
{
    VstTimeInfo info{};
    info.sampleRate = 48000.0;
    info.tempo = 120.0;
    info.ppqPos = 1.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    return info;
}();

// A core may call this from inside its entry point, before its record exists, so the effect
// argument is left unused. Requests not listed get 0, the usual answer for something a host does
// not support. The rate is fixed at 48000, and a DirectCore should be opened with that same rate
// to agree with it.
VstIntPtr directHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&directTime);
    case audioMasterGetSampleRate:
        return 48000;
    default:
        return 0;
    }
}

} // namespace

DirectCore::DirectCore(HMODULE library, float sampleRate, int maxBlock)
{
    // The entry point is looked up under two spellings, because export names are case-sensitive.
    auto entry = platform::procAddress<VstPluginEntry>(library, "main");
    if (entry == nullptr)
        entry = platform::procAddress<VstPluginEntry>(library, "Main");
    // If there is no entry point or it returns null, record stays null; callers detect this
    // through effect(), and the destructor then does nothing.
    if (entry == nullptr || (record = entry(&directHost)) == nullptr)
        return;
    // Rate and block size are set while the core is still switched off, since a VST core prepares
    // for processing when effMainsChanged turns it on.
    record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, sampleRate);
    record->dispatcher(record, effSetBlockSize, 0, maxBlock, nullptr, 0.0f);
    record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0f);
}

DirectCore::~DirectCore()
{
    if (record == nullptr)
        return;
    // Switched off before closing. effClose lets the core free its record, so record must not be
    // used afterwards.
    record->dispatcher(record, effMainsChanged, 0, 0, nullptr, 0.0f);
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
}

// The layout needs at least one input and one output, since channel 0 stands in for missing ones.
// In mono both output pointers lead to the same buffer. The pointers refer to the vectors' own
// storage, so the vectors must not be resized, and a copy of the struct would still point into the
// original.
DirectBuffers::DirectBuffers(const Layout& layout, int samples)
{
    const auto length = static_cast<std::size_t>(samples);
    for (int c = 0; c < layout.inputs; ++c)
    {
        in.emplace_back(length);
        fillInput(in.back(), c);
    }
    for (int c = 0; c < layout.outputs; ++c)
        out.emplace_back(length, 0.0f);
    inputs[0] = in[0].data();
    inputs[1] = in[layout.inputs > 1 ? 1 : 0].data();
    inputs[2] = inputs[3] = in[0].data();
    outputs[0] = out[0].data();
    outputs[1] = out[layout.outputs > 1 ? 1 : 0].data();
}

// The list has a variable length, so it is built in raw storage; 64-bit words give it the
// alignment pointers need. For 16 events the size is the header plus 18 pointers, and the + 1
// makes up for what the division by 8 cuts off.
DirectEvents::DirectEvents(int count, int samples)
    : numEvents(count), records(static_cast<std::size_t>(count)),
      storage((sizeof(VstEvents) + sizeof(VstEvent*) * (static_cast<std::size_t>(count) + 2)) / 8 + 1)
{
    auto* events = reinterpret_cast<VstEvents*>(storage.data());
    // The slots are reached by their offset because the array declared in VstEvents is shorter
    // than the list may be.
    auto* slots = reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(events) + offsetof(VstEvents, events));
    events->numEvents = count;
    const auto packets = midiPackets(count, samples);
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        VstMidiEvent& record = records[i];
        record = VstMidiEvent{};
        record.type = kVstMidiType;
        record.byteSize = sizeof(VstMidiEvent);
        record.deltaFrames = static_cast<VstInt32>(packets[i].mTimestamp);
        std::memcpy(record.midiData, packets[i].mData, 3);
        // records got its full size in the constructor and is not resized, so these addresses stay
        // valid as long as the object does.
        slots[i] = reinterpret_cast<VstEvent*>(&record);
    }
}

std::vector<AAX_CMidiPacket> midiPackets(int count, int samples)
{
    std::vector<AAX_CMidiPacket> packets(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // Alternating note-on and note-off, then a controller: what a busy track carries.
        const uint8_t status = (i % 3 == 0) ? 0x90 : (i % 3 == 1) ? 0x80 : 0xB0;
        auto& packet = packets[static_cast<std::size_t>(i)];
        packet = AAX_CMidiPacket{};
        // Spreads the messages evenly in rising order: 16 over 512 samples fall at 0, 32, up to
        // 480, and 1024 over 32 samples put 32 on each sample. The result stays below samples, and
        // the wider type keeps the product from overflowing. A count of 0 does not enter the loop,
        // so nothing is divided by it.
        packet.mTimestamp = static_cast<uint32_t>(static_cast<long long>(i) * samples / count);
        packet.mLength = 3;
        packet.mData[0] = status;
        packet.mData[1] = static_cast<uint8_t>(36 + i % 64);
        // Runs from 1 to 126, so a note-on does not get velocity 0, which MIDI reads as a
        // note-off.
        packet.mData[2] = static_cast<uint8_t>(1 + i % 126);
    }
    return packets;
}

void fillInput(std::vector<float>& channel, int seed)
{
    // The seed shifts the phase, so channels differ: seed 0 starts at 0, seed 1 at about 0.42.
    for (std::size_t i = 0; i < channel.size(); ++i)
        channel[i] = 0.5f * std::sin(0.0575f * static_cast<float>(i) + static_cast<float>(seed));
}

} // namespace benchrig
