// The VST 2.4 binary records exchanged with the core: 64-bit layout, little-endian, natural alignment.
// Every record is declared here once; the static_asserts pin sizes and offsets.
#pragma once

#include <cstddef>
#include <cstdint>

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

// The offsets pinned below assume 8-byte pointers, so a 32-bit build stops here.
static_assert(sizeof(VstIntPtr) == 8, "the core interface is 64-bit only");

// The function types below name the record before it is defined, and the record in turn holds
// pointers of those types.
struct AEffect;

using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// The host callback has the dispatcher's shape.
using audioMasterCallback = AEffectDispatcherProc;
// The core's exported entry ("main", else "Main").
using VstPluginEntry = AEffect* (*)(audioMasterCallback host);

// The record through which plug-in and core reach each other. Both sides are compiled separately
// and agree only on the byte layout, so fields must not be reordered, resized or inserted.
struct AEffect
{
    // Four bytes of padding follow, because the pointer after it needs 8-byte alignment and so
    // starts at 8.
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    // Adds its result to what the output buffers already hold, whereas processReplacing overwrites
    // them. readCoreShape does not require this one.
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // A combination of VstAEffectFlags bits. The five 32-bit fields from offset 40 end at 60, so
    // four bytes of padding come before resvd1 at 64.
    VstInt32 flags;
    VstIntPtr resvd1; // the owning processor's address, written once after binding
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    // For the core's own use; the demo core keeps the address of its DemoEffect here.
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    // Required at binding: readCoreShape refuses a record where this is null.
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record from offset 136 to its full size, 136 + 56 = 192.
    char future[56];
};

// A failure in this block means the compiler's layout has moved away from the one the core was
// built with; the declaration has to change, not the number.
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);

// Bits of AEffect::flags, combined with |. The demo core sets the first three and leaves
// effFlagsIsSynth clear.
enum VstAEffectFlags : VstInt32
{
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    // The core saves and restores its state as one blob through effGetChunk and effSetChunk.
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
};

// The transport record handed to the core on audioMasterGetTime.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    // Position in quarter notes, meaningful only while kVstPpqPosValid is set in flags.
    double ppqPos;
    // Beats per minute, meaningful only while kVstTempoValid is set in flags.
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    // Tells which of the fields above hold real data. A reader tests the bit before relying on the
    // field, as the demo core's readTransport records validity next to each value.
    VstInt32 flags;
};

// Eight doubles and six 32-bit fields, 64 + 24 = 88, with no padding between them.
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, samplePos) == 0);
static_assert(offsetof(VstTimeInfo, sampleRate) == 8);
static_assert(offsetof(VstTimeInfo, nanoSeconds) == 16);
static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
static_assert(offsetof(VstTimeInfo, cycleStartPos) == 48);
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68);
static_assert(offsetof(VstTimeInfo, smpteOffset) == 72);
static_assert(offsetof(VstTimeInfo, smpteFrameRate) == 76);
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(VstTimeInfo, flags) == 84);

// Used in two directions: as VstTimeInfo::flags in the answer, and as the mask of wanted fields a
// core passes in value with audioMasterGetTime. Tempo, position and playing state together make
// 1024 + 512 + 2 = 1538.
enum VstTimeInfoFlags : VstInt32
{
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstTimeSigValid = 1 << 13,
};

// Common head of every event record; a MIDI event is the only kind the processor sends.
struct VstEvent
{
    // Says which record the 32 bytes really are; read it before casting to a specific event type.
    VstInt32 type;
    VstInt32 byteSize;
    // Offset in sample frames from the start of the block the event belongs to.
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

static_assert(sizeof(VstEvent) == 32);

// The MIDI reading of a VstEvent: same size and same first four fields, so a VstEvent pointer can
// be cast to this type once its type field equals kVstMidiType.
struct VstMidiEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Status byte first, then the two data bytes. Plain char may be signed, in which case status
    // 0x90 reads as -112, so convert to unsigned char before comparing.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// Must stay equal to sizeof(VstEvent), since event lists hold both kinds through VstEvent
// pointers.
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, type) == 0);
static_assert(offsetof(VstMidiEvent, byteSize) == 4);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8);
static_assert(offsetof(VstMidiEvent, flags) == 12);
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(VstMidiEvent, reserved1) == 30);
static_assert(offsetof(VstMidiEvent, reserved2) == 31);

constexpr VstInt32 kVstMidiType = 1;

// Event list header; the processor allocates it with room for many more pointers than the two declared.
struct VstEvents
{
    // The real length of the list, which may exceed the two entries declared in events.
    VstInt32 numEvents;
    VstIntPtr reserved;
    // Pointers to the events, not the events themselves. A list of n entries needs 16 + 8 * n
    // bytes, so ten events take 96.
    VstEvent* events[2];
};

static_assert(sizeof(VstEvents) == 32);
static_assert(offsetof(VstEvents, numEvents) == 0);
static_assert(offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);

// The editor rectangle the core publishes for effEditGetRect.
struct ERect
{
    // Top comes before left, unlike many rectangle types. The width is right - left and the height
    // bottom - top.
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

static_assert(sizeof(ERect) == 8);
static_assert(offsetof(ERect, top) == 0);
static_assert(offsetof(ERect, left) == 2);
static_assert(offsetof(ERect, bottom) == 4);
static_assert(offsetof(ERect, right) == 6);

// Filled by the core for effGetParameterProperties (the standard VST 2.4 layout, 152 bytes).
struct VstParameterProperties
{
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    // VstParameterFlags bits saying which groups of fields the core filled in.
    VstInt32 flags;
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[8];
    // These four 16-bit fields fill offsets 104 to 112 exactly, so the category label follows
    // without padding.
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[24];
    char future[16];
};

static_assert(sizeof(VstParameterProperties) == 152);
static_assert(offsetof(VstParameterProperties, label) == 12);
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
static_assert(offsetof(VstParameterProperties, future) == 136);

// Each bit vouches for its own fields: the integer range counts only with
// kVstParameterUsesIntegerMinMax, the float steps only with kVstParameterUsesFloatStep.
enum VstParameterFlags : VstInt32
{
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6,
};

// One speaker of an arrangement (standard VST 2.4 layout, 112 bytes).
struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};

static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(offsetof(VstSpeakerProperties, name) == 16);
static_assert(offsetof(VstSpeakerProperties, type) == 80);

// Arrangement of up to eight speakers as sent with effSetSpeakerArrangement.
struct VstSpeakerArrangement
{
    VstInt32 type;
    // How many entries of speakers are in use; the array keeps its eight places regardless.
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

// 8 bytes of head plus eight speakers of 112 bytes, 8 + 896 = 904.
static_assert(sizeof(VstSpeakerArrangement) == 904);
static_assert(offsetof(VstSpeakerArrangement, numChannels) == 4);
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8);

// A value for VstSpeakerArrangement::type. The two below belong to VstSpeakerProperties::type, a
// separate numbering, so the shared 1 is no conflict.
constexpr VstInt32 kSpeakerArrStereo = 1;
constexpr VstInt32 kSpeakerL = 1;
constexpr VstInt32 kSpeakerR = 2;
