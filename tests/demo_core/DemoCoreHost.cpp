/*
 * Loads the core library, hands its entry point a static callback, and from then on reaches the
 * core through the effect's function pointers. The callback finds its way back to the host object
 * through a pointer kept in the effect's resvd1 field. Setup runs suspend, sample rate, block
 * size, resume; teardown runs suspend, close, unload. Calls from the core land in a list the tests
 * can count, except version and time queries, which are answered directly.
 */
#include "DemoCoreHost.h"

#include "platform/ProcAddress.h"
#include "support/ProgramPaths.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

std::string DemoCoreHost::corePath()
{
    // The configured path is written with forward slashes; they become the platform's separator
    // before the path is joined to the program's folder.
    std::string relative = OMBRETTE_DEMO_CORE_RELATIVE_PATH;
    std::replace(relative.begin(), relative.end(), '/', platform::kPathSeparator);
    return testpaths::programFolder() + testpaths::separator() + relative;
}

DemoCoreHost::DemoCoreHost()
{
    library_ = LoadLibraryA(corePath().c_str());
    if (library_ == nullptr)
        throw std::runtime_error("cannot load " + corePath());
    const auto entry = platform::procAddress<VstPluginEntry>(library_, "main");
    // The entry point may already call back while it runs, before this object is linked to the
    // effect; the version query is answered even then.
    if (entry == nullptr || (effect_ = entry(&DemoCoreHost::callback)) == nullptr)
        throw std::runtime_error("the core gave no effect");
    // The effect keeps this object's address, so the object must stay where it is; copying is
    // deleted for that reason too.
    effect_->resvd1 = reinterpret_cast<VstIntPtr>(this);

    timeInfo.sampleRate = kSampleRate;
    timeInfo.tempo = 120.0;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    // Only the tempo is marked valid. The transport counts as stopped until a test sets the
    // playing flag.
    timeInfo.flags = kVstTempoValid;

    dispatch(effMainsChanged, 0, 0);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    // 512 is also the default block size of render(); a test passing a larger one would exceed
    // what the core was told.
    dispatch(effSetBlockSize, 512, 512);
    dispatch(effMainsChanged, 1, 1);
}

DemoCoreHost::~DemoCoreHost()
{
    if (effect_ != nullptr)
    {
        dispatch(effMainsChanged, 0, 0);
        // The effect must not be used after effClose, and its code lives in the library, so
        // unloading comes last.
        effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0.0f);
    }
    if (library_ != nullptr)
        FreeLibrary(library_);
}

VstIntPtr DemoCoreHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                 void* /*ptr*/, float opt)
{
    auto* host = effect != nullptr ? reinterpret_cast<DemoCoreHost*>(effect->resvd1) : nullptr;
    if (opcode == audioMasterVersion)
        return 2400;
    if (host == nullptr)
        return 0;
    // Hands out the live record, not a copy, so a test's changes to timeInfo show at the next
    // query. Clearing answersTime plays a host without time information.
    if (opcode == audioMasterGetTime)
        return host->answersTime ? reinterpret_cast<VstIntPtr>(&host->timeInfo) : 0;
    host->calls.push_back(HostCall{opcode, index, value, opt});
    // Accepts a resize request without resizing anything; the request is only recorded, with width
    // and height in index and value.
    return opcode == audioMasterSizeWindow ? 1 : 0;
}

VstIntPtr DemoCoreHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

void DemoCoreHost::resume()
{
    dispatch(effMainsChanged, 0, 0);
    dispatch(effMainsChanged, 1, 1);
}

std::string DemoCoreHost::display(int index)
{
    // Zeroed, so a core that writes nothing yields an empty string.
    char text[1024] = {};
    dispatch(effGetParamDisplay, index, 0, text);
    return text;
}

std::string DemoCoreHost::name(int index)
{
    char text[1024] = {};
    dispatch(effGetParamName, index, 0, text);
    return text;
}

std::string DemoCoreHost::label(int index)
{
    char text[64] = {};
    dispatch(effGetParamLabel, index, 0, text);
    return text;
}

std::string DemoCoreHost::programName()
{
    char text[1024] = {};
    dispatch(effGetProgramName, 0, 0, text);
    return text;
}

std::vector<std::uint8_t> DemoCoreHost::chunk()
{
    void* data = nullptr;
    // The core answers with the address of its own memory and the size. The bytes are copied at
    // once, so the result does not depend on what the core later does with that memory.
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

bool DemoCoreHost::setChunk(const std::vector<std::uint8_t>& bytes)
{
    // A copy of exactly the given size, so that reading past it would be caught by tools.
    std::vector<std::uint8_t> copy(bytes);
    // An empty vector is passed as a null pointer with size 0.
    return dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()),
                    copy.empty() ? nullptr : copy.data()) != 0;
}

void DemoCoreHost::sendMidi(int sampleOffset, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = sampleOffset;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    VstEvents events{};
    events.numEvents = 1;
    // The list points at a local event, so both are valid only during the dispatch below.
    events.events[0] = reinterpret_cast<VstEvent*>(&event);
    dispatch(effProcessEvents, 0, 0, &events);
}

void DemoCoreHost::process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                           int frames)
{
    // The casts only satisfy the interface's non-const pointers.
    float* inputs[4] = {const_cast<float*>(inLeft), const_cast<float*>(inRight), const_cast<float*>(inLeft),
                        const_cast<float*>(inLeft)};
    float* outputs[2] = {outLeft, outRight};
    effect_->processReplacing(effect_, inputs, outputs, frames);
}

// The left input sets the length, so the right one must be at least as long. With 1000 frames and
// blocks of 512 the core gets 512, then 488. While playing at 120 BPM, a 512-frame block moves the
// position by 512 / 48000 * 2, about 0.0213 quarter notes.
void DemoCoreHost::render(const std::vector<float>& inLeft, const std::vector<float>& inRight,
                          std::vector<float>& outLeft, std::vector<float>& outRight, int blockSize)
{
    const int total = static_cast<int>(inLeft.size());
    outLeft.assign(inLeft.size(), 0.0f);
    outRight.assign(inRight.size(), 0.0f);
    for (int start = 0; start < total; start += blockSize)
    {
        const int frames = std::min(blockSize, total - start);
        process(&inLeft[start], &inRight[start], &outLeft[start], &outRight[start], frames);
        // A playing transport moves on by the block's length.
        if ((timeInfo.flags & kVstTransportPlaying) != 0)
            timeInfo.ppqPos += frames / kSampleRate * timeInfo.tempo / 60.0;
    }
}

int DemoCoreHost::count(VstInt32 opcode) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [opcode](const HostCall& call) { return call.opcode == opcode; }));
}
