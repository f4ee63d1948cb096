/*
 * Presents a stereo modulation effect through the record's C function pointers, each of which
 * finds its DemoEffect and forwards the call. The live parameter values sit in the atomics of
 * values_, while bank_ holds the stored programs; the two are synchronized only by
 * storeCurrentProgram and loadCurrentProgram, so the live values must be stored before the bank is
 * saved or another program is selected. For audio, process takes one snapshot of the settings per
 * block and hands it to processor_. Edits made in the editor travel the other way, through
 * performEdit and callHost to the host.
 */
#include "DemoEffect.h"

#include "ChunkFormat.h"

#include <cmath>
#include <memory>

namespace demo
{
namespace
{

constexpr VstInt32 kEffectMagic = 0x56737450; // 'VstP'
constexpr VstInt32 kUniqueId = 0x4C4B6F4D;    // 'LKoM'
constexpr VstInt32 kVersion = 1000;
constexpr std::size_t kNameSize = 32;    // parameter names
constexpr std::size_t kLabelSize = 8;    // units
constexpr std::size_t kDisplaySize = 17; // 16 characters and the NUL

// effClose is handled here and not in dispatch, because it destroys the object dispatch would be
// running on.
VstIntPtr dispatcherEntry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                          float opt)
{
    if (opcode == effClose)
    {
        // The host's last call: the instance goes with it.
        std::unique_ptr<DemoEffect> closing(&DemoEffect::of(effect));
        // The instance is deleted as this block is left, and the record goes with it as its member
        // effect_. Neither may be touched afterwards.
        return 1;
    }
    return DemoEffect::of(effect).dispatch(opcode, index, value, ptr, opt);
}

void setParameterEntry(AEffect* effect, VstInt32 index, float value)
{
    DemoEffect::of(effect).setParameter(index, value);
}

float getParameterEntry(AEffect* effect, VstInt32 index)
{
    return DemoEffect::of(effect).getParameter(index);
}

void processReplacingEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    DemoEffect::of(effect).process(inputs, outputs, frames, false);
}

void processAccumulatingEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    DemoEffect::of(effect).process(inputs, outputs, frames, true);
}

// Masking with 0xF0 drops the MIDI channel, so 0x90 and 0x93 both count. A note-on with velocity 0
// is a note-off by MIDI convention and is excluded.
bool isNoteOn(const VstMidiEvent& event)
{
    const auto status = static_cast<unsigned char>(event.midiData[0]);
    const auto velocity = static_cast<unsigned char>(event.midiData[2]);
    return (status & 0xF0) == 0x90 && velocity > 0;
}

} // namespace

// Fills the record the host will see, then brings the audio side to a defined state. No host call
// is made from here, so the host callback is not entered before the record is complete.
DemoEffect::DemoEffect(audioMasterCallback host) : host_(host), bank_(factoryBank()), editor_(*this)
{
    effect_.magic = kEffectMagic;
    effect_.dispatcher = &dispatcherEntry;
    // The older process slot accumulates; both slots end in the same process method and differ
    // only in its last argument.
    effect_.process = &processAccumulatingEntry;
    effect_.setParameter = &setParameterEntry;
    effect_.getParameter = &getParameterEntry;
    effect_.numPrograms = kProgramCount;
    effect_.numParams = kParameterCount;
    effect_.numInputs = 2;
    effect_.numOutputs = 2;
    effect_.flags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks;
    effect_.object = this;
    effect_.uniqueID = kUniqueId;
    effect_.version = kVersion;
    effect_.processReplacing = &processReplacingEntry;
    // Must come before reset, because settings() reads the live values this fills.
    loadCurrentProgram();
    processor_.setSampleRate(sampleRate_);
    processor_.reset(settings());
}

DemoEffect::~DemoEffect() = default;

// Passes the address of effect_ with each call, since that is how the host recognizes the caller.
// Without a host the answer is 0, which readTransport takes as no transport.
VstIntPtr DemoEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return host_ != nullptr ? host_(&effect_, opcode, index, value, ptr, opt) : 0;
}

// Serves every opcode but effClose. What an argument means depends on the opcode: numbers arrive
// in index, value or opt, buffers in ptr. Unlisted opcodes answer 0.
VstIntPtr DemoEffect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
    case effSetProgram:
        selectProgram(value);
        return 0;
    case effGetProgram:
        return bank_.current;
    case effSetProgramName:
        if (ptr != nullptr)
            bank_.programs[static_cast<std::size_t>(bank_.current)].rename(static_cast<const char*>(ptr));
        return 0;
    case effGetProgramName:
        copyText(static_cast<char*>(ptr), bank_.programs[static_cast<std::size_t>(bank_.current)].name.data(),
                 kProgramNameSize);
        return 0;
    case effGetParamLabel:
        if (isParameter(index))
            copyText(static_cast<char*>(ptr), parameterInfo(index).label, kLabelSize);
        return 0;
    case effGetParamDisplay:
        if (isParameter(index) && ptr != nullptr)
            formatDisplay(index, getParameter(index), static_cast<char*>(ptr), kDisplaySize);
        return 0;
    case effGetParamName:
        if (isParameter(index))
            copyText(static_cast<char*>(ptr), parameterInfo(index).name, kNameSize);
        return 0;
    // The rate arrives in opt. Zero, negative, NaN and infinite rates are ignored and the previous
    // one stays in force.
    case effSetSampleRate:
        if (opt > 0.0f && std::isfinite(opt))
        {
            sampleRate_ = opt;
            processor_.setSampleRate(sampleRate_);
        }
        return 0;
    // A nonzero value switches processing on; switching off needs no work here.
    case effMainsChanged:
        if (value != 0)
            resume();
        return 0;
    // ptr is the address of the host's pointer, which is set to the editor's own rectangle. The
    // host only reads it and must not free it.
    case effEditGetRect:
        if (ptr != nullptr)
            *static_cast<const ERect**>(ptr) = &editor_.rect();
        return 1;
    case effEditOpen:
        return editor_.open(ptr) ? 1 : 0;
    case effEditClose:
        editor_.close();
        return 0;
    case effEditIdle:
        editor_.idle();
        return 0;
    case effGetChunk:
        return getChunk(static_cast<void**>(ptr));
    case effSetChunk:
        return setChunk(ptr, value);
    case effProcessEvents:
        receiveEvents(static_cast<const VstEvents*>(ptr));
        return 1;
    case effCanBeAutomated:
        return isParameter(index) ? 1 : 0;
    case effSetSpeakerArrangement:
    {
        // Mono or stereo in, stereo out.
        const auto* input = reinterpret_cast<const VstSpeakerArrangement*>(value);
        const auto* output = static_cast<const VstSpeakerArrangement*>(ptr);
        // Only the channel counts decide: 1 in and 2 out is accepted, 2 in and 1 out is refused.
        return input != nullptr && output != nullptr && input->numChannels >= 1 && input->numChannels <= 2 &&
                       output->numChannels == 2
                   ? 1
                   : 0;
    }
    case effGetParameterProperties:
        if (!isParameter(index) || ptr == nullptr)
            return 0;
        fillProperties(index, *static_cast<VstParameterProperties*>(ptr));
        return 1;
    default:
        return 0;
    }
}

// Stores the value without telling the host, so a change coming from the host is not echoed back;
// performEdit adds the notification.
void DemoEffect::setParameter(VstInt32 index, float value)
{
    // NaN has to be turned away before the clamp, because fmax(NaN, 0) yields 0 and would silently
    // reset the parameter.
    if (!isParameter(index) || !std::isfinite(value))
        return;
    // Clamps to the normalized range, so 1.2 is stored as 1. Relaxed order is enough for a value
    // read on its own; it gives no ordering between parameters.
    values_[static_cast<std::size_t>(index)].store(std::fmin(std::fmax(value, 0.0f), 1.0f),
                                                   std::memory_order_relaxed);
}

float DemoEffect::getParameter(VstInt32 index) const
{
    return isParameter(index) ? values_[static_cast<std::size_t>(index)].load(std::memory_order_relaxed)
                              : 0.0f;
}

// Converts the normalized values into the units the processor works with.
ModulationSettings DemoEffect::settings() const
{
    ModulationSettings settings;
    settings.rateHz = rateHz(getParameter(kRate));
    settings.depth = depthAmount(getParameter(kDepth));
    settings.shape = shapeOf(getParameter(kShape));
    // Degrees become a fraction of a cycle: 90 degrees give 0.25.
    settings.stereoOffset = stereoPhaseDegrees(getParameter(kStereoPhase)) / 360.0;
    settings.sync = syncOn(getParameter(kSync));
    settings.beatsPerCycle = beatsPerCycle(divisionOf(getParameter(kDivision)));
    settings.mix = mixAmount(getParameter(kMix));
    settings.outputGain = decibelsToGain(outputDb(getParameter(kOutput)));
    return settings;
}

// Asks the host for its time record and copies what the oscillator needs. On false the caller's
// transport is left unchanged.
bool DemoEffect::readTransport(TransportState& transport)
{
    const auto* info = reinterpret_cast<const VstTimeInfo*>(
        callHost(audioMasterGetTime, 0, kVstPpqPosValid | kVstTempoValid | kVstTransportPlaying));
    if (info == nullptr)
        return false;
    // tempo and ppq are copied whether valid or not, so the flags next to them must be checked
    // before use.
    transport.tempoValid = (info->flags & kVstTempoValid) != 0;
    transport.tempo = info->tempo;
    transport.playing = (info->flags & kVstTransportPlaying) != 0;
    transport.ppqValid = (info->flags & kVstPpqPosValid) != 0 && std::isfinite(info->ppqPos);
    transport.ppq = info->ppqPos;
    return true;
}

void DemoEffect::process(float** inputs, float** outputs, VstInt32 frames, bool accumulate)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    // Taken once per block, so a parameter changed meanwhile takes effect in the next one.
    const ModulationSettings current = settings();
    TransportState transport;
    // Only a synced oscillator needs the host's transport.
    const bool haveTransport = current.sync && readTransport(transport);
    // A null transport covers two cases: sync is off, or the host gave no time record.
    processor_.process(inputs[0], inputs[1], outputs[0], outputs[1], frames, current,
                       haveTransport ? &transport : nullptr, accumulate);
}

void DemoEffect::receiveEvents(const VstEvents* events)
{
    if (events == nullptr)
        return;
    for (VstInt32 i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* event = events->events[i];
        // The type test must precede the cast below, as other event kinds share only the first
        // four fields. A skipped event does not end the loop.
        if (event == nullptr || event->type != kVstMidiType)
            continue;
        const auto& midi = *reinterpret_cast<const VstMidiEvent*>(event);
        if (isNoteOn(midi))
            processor_.restartAt(midi.deltaFrames);
    }
}

// Restarts the processor from the live values, then asks the host to refresh its view of the core.
void DemoEffect::resume()
{
    processor_.reset(settings());
    callHost(audioMasterUpdateDisplay);
}

// Copies the live values into the current program. Until this runs, edits exist only in values_.
void DemoEffect::storeCurrentProgram()
{
    Program& program = bank_.programs[static_cast<std::size_t>(bank_.current)];
    for (int i = 0; i < kParameterCount; ++i)
        program.values[static_cast<std::size_t>(i)] = getParameter(i);
}

// The reverse copy: it overwrites the live values, dropping edits that were not stored.
void DemoEffect::loadCurrentProgram()
{
    const Program& program = bank_.programs[static_cast<std::size_t>(bank_.current)];
    for (int i = 0; i < kParameterCount; ++i)
        setParameter(i, program.values[static_cast<std::size_t>(i)]);
}

void DemoEffect::selectProgram(VstIntPtr program)
{
    // Selecting the current program again does nothing, which also spares the host a needless
    // refresh.
    if (program < 0 || program >= kProgramCount || program == bank_.current)
        return;
    // The order matters. Going from program 0 to 1, the edits are saved into 0, then current
    // moves, then the values of 1 are loaded. Moving current first would write the edits of 0 into
    // 1.
    storeCurrentProgram();
    bank_.current = static_cast<int>(program);
    loadCurrentProgram();
    callHost(audioMasterUpdateDisplay);
}

// The bytes stay in chunk_, so the host does not free them; the pointer holds until the next
// effGetChunk or until the instance is closed.
VstIntPtr DemoEffect::getChunk(void** data)
{
    if (data == nullptr)
        return 0;
    // Brings the bank up to date first, otherwise edits since the last program change would be
    // missing from the chunk.
    storeCurrentProgram();
    chunk_ = chunk::write(bank_);
    *data = chunk_.data();
    return static_cast<VstIntPtr>(chunk_.size());
}

VstIntPtr DemoEffect::setChunk(const void* data, VstIntPtr size)
{
    // A negative size must stop here: cast to std::size_t, -1 would become an enormous number.
    if (data == nullptr || size <= 0)
        return 0;
    ProgramBank loaded;
    if (!chunk::read(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size), loaded))
        return 0;
    // The live values are not stored beforehand, because the loaded bank replaces them too. A
    // chunk that fails to read changes neither the bank nor the live values.
    bank_ = loaded;
    loadCurrentProgram();
    callHost(audioMasterUpdateDisplay);
    return 1;
}

// Opens a gesture on a parameter. The expected order is beginEdit, any number of performEdit
// calls, then endEdit with the same index.
void DemoEffect::beginEdit(int index)
{
    callHost(audioMasterBeginEdit, index);
}

void DemoEffect::performEdit(int index, float value)
{
    setParameter(index, value);
    // Reports the stored value, not the argument: an edit to 1.3 is sent as 1, within the range
    // hostCallback accepts.
    callHost(audioMasterAutomate, index, 0, nullptr, getParameter(index));
}

void DemoEffect::endEdit(int index)
{
    callHost(audioMasterEndEdit, index);
}

void DemoEffect::requestSize(int width, int height)
{
    // The width travels in the index argument and the height in value, as VST 2 lays down for this
    // opcode.
    callHost(audioMasterSizeWindow, width, height);
}

} // namespace demo
