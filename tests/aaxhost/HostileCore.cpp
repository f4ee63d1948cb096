// A one-parameter core ("Turn", shown in degrees) that misbehaves as the environment variable
// OMBRETTE_HOSTILE_CORE asks when its entry runs: a comma-separated list of behaviours from the
// table below, each "name" or "name=argument", for example "latin1-texts,editor-rect=0x0". The
// output faults (NaN, Inf, gain) are listed at OutputFaults.
//
//   latin1-texts         parameter name, label and display, and program names in Windows-1252
//                        ("90\xB0", "\x80"), which are not UTF-8
//   editor-rect=WxH      an editor (effFlagsHasEditor) whose rectangle is W wide and H high: 0x0,
//                        negative (right < left, bottom < top) or up to 65535x65535
//   editor-without-rect  an editor whose effEditGetRect stores no rectangle
//   null-dispatcher, null-set-parameter, null-get-parameter, null-process-replacing
//                        that function pointer of the record is null
//   nan-parameters, inf-parameters
//                        getParameter answers NaN or +Inf
//   report=FILE          writes what it is given into FILE, a line each: per block
//                        "block FRAME TEMPO PPQ NUM/DEN FLAGS" (FRAME its first frame counted from
//                        its first block, the rest the host's time info), per MIDI event
//                        "event FRAME STATUS DATA1" (FRAME where it lands), per parameter value
//                        "value FRAME VALUE" (set before the block from FRAME)
//   announce-in-process  announces a display update from its first processReplacing after each
//                        resume (what the contract suggests for a core that sets up there)
//   announce             announces a display update (audioMasterUpdateDisplay) when resumed, so
//                        the plug-in passes host values on
//   hang=WHERE           never returns from one call: entry (main), resume (effMainsChanged 1),
//                        process (processReplacing), get-chunk (effGetChunk; the core then keeps
//                        its state in a bank chunk) or close (effClose). Entering the hang it
//                        writes the process ID into the file OMBRETTE_HOSTILE_HANG_MARKER names.
//   latency=N            reports N samples of latency (initialDelay) and delays its output by N samples
//   forgetful-chunk      keeps its state in a bank chunk (its program and values) but ignores every
//                        chunk it is given
//   fixed-texts          one display text at every value, as a core answers whose processing was
//                        never set up
//   meter=MS             while resumed, a thread of its own reports a value of parameter 0
//                        (audioMasterAutomate, always 0.5) every MS milliseconds, as a core's
//                        meter might; it never announces a display update
//   announce-every=MS    while resumed, a thread of its own announces a display update every MS
//                        milliseconds
//   report-every-sample  reports parameter 0's value from processReplacing once per sample
//   chunk-bytes=N        keeps its state in a bank chunk of N bytes (its program and values first),
//                        as a sampler holding its samples does
//   odd-texts            display texts holding U+FFFF, an escape sequence, CR and LF: valid UTF-8
//                        that neither XML nor a terminal line may carry as it is
//   gain-from-turn       the output is the input times 4 x Turn: untouched at Turn's first value
//   instrument           no inputs: the output is silence, whatever MIDI comes
//   drone                0.1 is added to every output sample
#include "core_host/VstOpcodes.h"
#include "platform/Export.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Output faults, for the tool's warnings and the validator's render checks:
//   nan-output=N, inf-output=N   every output sample from the N-th frame the core processes on
//                                (counted from its first block, from 0) is NaN or +Inf
//   gain=G                       the output is the input times G (4 lifts a -6 dBFS sine 6 dB over
//                                full scale)
//   nan-after-set                getParameter answers NaN once a value has been set
struct OutputFaults
{
    float gain = 1.0f;
    long long badFrom = -1; // negative: every sample finite
    float badValue = 0.0f;
    bool nanAfterSet = false;
};

struct Hostility
{
    OutputFaults output;
    bool latin1Texts = false;
    bool hasEditor = false;
    ERect rect{};
    bool nullDispatcher = false;
    bool nullSetParameter = false;
    bool nullGetParameter = false;
    bool nullProcessReplacing = false;
    bool fixedAnswer = false;
    float answer = 0.0f; // what getParameter answers when fixedAnswer
    std::string hang;    // where the core never returns, or empty
    std::string report;  // the file it writes what it is given into, or empty
    bool announce = false;
    bool announceInProcess = false;
    int latency = 0; // initialDelay, and the output's delay in samples
    bool forgetfulChunk = false;
    bool fixedTexts = false;
    bool noRect = false;
    int meterMilliseconds = 0;   // 0: no meter thread
    bool meterAnnounces = false; // the thread announces display updates instead of reporting
    bool reportEverySample = false;
    std::size_t chunkBytes = 0; // 0: no bank chunk of this size
    bool oddTexts = false;
    bool gainFromTurn = false;
    bool instrument = false;
    bool drone = false;
};

// Tells the waiting test which process hangs, then never returns.
[[noreturn]] void hangHere()
{
    if (const char* marker = std::getenv("OMBRETTE_HOSTILE_HANG_MARKER"))
    {
        // Written aside and renamed, so that a reader never sees half of it.
        const std::string partial = std::string(marker) + ".partial";
        if (std::FILE* file = std::fopen(partial.c_str(), "w"))
        {
            std::fprintf(file, "%ld\n", static_cast<long>(getpid()));
            std::fclose(file);
            std::rename(partial.c_str(), marker);
        }
    }
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

void hangIf(const Hostility& hostility, const char* where)
{
    if (hostility.hang == where)
        hangHere();
}

// One side of the rectangle from its length: from 0 where an int16 holds it, else from -32768.
void side(VstInt16& low, VstInt16& high, long length)
{
    const long start =
        length > std::numeric_limits<VstInt16>::max() ? std::numeric_limits<VstInt16>::min() : 0;
    low = static_cast<VstInt16>(start);
    high = static_cast<VstInt16>(std::clamp<long>(start + length, std::numeric_limits<VstInt16>::min(),
                                                  std::numeric_limits<VstInt16>::max()));
}

struct Behaviour
{
    const char* name;
    void (*apply)(Hostility& hostility, const std::string& argument);
};

const Behaviour kBehaviours[] = {
    {"nan-output",
     [](Hostility& h, const std::string& frame)
     {
         h.output.badFrom = std::atoll(frame.c_str());
         h.output.badValue = std::numeric_limits<float>::quiet_NaN();
     }},
    {"inf-output",
     [](Hostility& h, const std::string& frame)
     {
         h.output.badFrom = std::atoll(frame.c_str());
         h.output.badValue = std::numeric_limits<float>::infinity();
     }},
    {"gain",
     [](Hostility& h, const std::string& gain) { h.output.gain = std::strtof(gain.c_str(), nullptr); }},
    {"nan-after-set", [](Hostility& h, const std::string&) { h.output.nanAfterSet = true; }},
    {"latin1-texts", [](Hostility& h, const std::string&) { h.latin1Texts = true; }},
    {"editor-rect",
     [](Hostility& h, const std::string& size)
     {
         long width = 0, height = 0;
         std::sscanf(size.c_str(), "%ldx%ld", &width, &height);
         h.hasEditor = true;
         side(h.rect.left, h.rect.right, width);
         side(h.rect.top, h.rect.bottom, height);
     }},
    {"editor-without-rect",
     [](Hostility& h, const std::string&)
     {
         h.hasEditor = true;
         h.noRect = true;
     }},
    {"null-dispatcher", [](Hostility& h, const std::string&) { h.nullDispatcher = true; }},
    {"null-set-parameter", [](Hostility& h, const std::string&) { h.nullSetParameter = true; }},
    {"null-get-parameter", [](Hostility& h, const std::string&) { h.nullGetParameter = true; }},
    {"null-process-replacing", [](Hostility& h, const std::string&) { h.nullProcessReplacing = true; }},
    {"nan-parameters",
     [](Hostility& h, const std::string&)
     {
         h.fixedAnswer = true;
         h.answer = std::numeric_limits<float>::quiet_NaN();
     }},
    {"inf-parameters",
     [](Hostility& h, const std::string&)
     {
         h.fixedAnswer = true;
         h.answer = std::numeric_limits<float>::infinity();
     }},
    {"hang", [](Hostility& h, const std::string& where) { h.hang = where; }},
    {"report", [](Hostility& h, const std::string& file) { h.report = file; }},
    {"announce", [](Hostility& h, const std::string&) { h.announce = true; }},
    {"announce-in-process", [](Hostility& h, const std::string&) { h.announceInProcess = true; }},
    {"latency", [](Hostility& h, const std::string& samples) { h.latency = std::atoi(samples.c_str()); }},
    {"forgetful-chunk", [](Hostility& h, const std::string&) { h.forgetfulChunk = true; }},
    {"fixed-texts", [](Hostility& h, const std::string&) { h.fixedTexts = true; }},
    {"meter", [](Hostility& h, const std::string& ms) { h.meterMilliseconds = std::atoi(ms.c_str()); }},
    {"report-every-sample", [](Hostility& h, const std::string&) { h.reportEverySample = true; }},
    {"announce-every",
     [](Hostility& h, const std::string& ms)
     {
         h.meterMilliseconds = std::atoi(ms.c_str());
         h.meterAnnounces = true;
     }},
    {"odd-texts", [](Hostility& h, const std::string&) { h.oddTexts = true; }},
    {"gain-from-turn", [](Hostility& h, const std::string&) { h.gainFromTurn = true; }},
    {"instrument", [](Hostility& h, const std::string&) { h.instrument = true; }},
    {"drone", [](Hostility& h, const std::string&) { h.drone = true; }},
    {"chunk-bytes", [](Hostility& h, const std::string& bytes)
     { h.chunkBytes = std::strtoull(bytes.c_str(), nullptr, 10); }},
};

Hostility hostilityFromEnvironment()
{
    Hostility hostility;
    const char* list = std::getenv("OMBRETTE_HOSTILE_CORE");
    std::string rest = list != nullptr ? list : "";
    while (!rest.empty())
    {
        const auto comma = rest.find(',');
        const std::string item = rest.substr(0, comma);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        const auto equals = item.find('=');
        const std::string name = item.substr(0, equals);
        const std::string argument = equals == std::string::npos ? "" : item.substr(equals + 1);
        bool known = false;
        for (const auto& behaviour : kBehaviours)
            if (name == behaviour.name)
            {
                behaviour.apply(hostility, argument);
                known = true;
            }
        if (!known && !name.empty())
            std::fprintf(stderr, "hostile core: unknown behaviour '%s'\n", name.c_str());
    }
    return hostility;
}

constexpr int kPrograms = 2;
// What the meter thread reports: a constant, so that it reads nothing the host's thread writes.
constexpr float kMeterValue = 0.5f;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct HostileCore
{
    AEffect effect{};
    Hostility hostility;
    audioMasterCallback host = nullptr;
    std::unique_ptr<std::FILE, FileCloser> report; // report=FILE
    long long processedFrames = 0;                 // for nan-output and inf-output
    bool valueSet = false;                         // for nan-after-set
    bool announcedSinceResume = false;             // for announce-in-process
    float turn[kPrograms] = {0.25f, 0.5f};
    int program = 0;
    std::vector<float> delayLines[2]; // for latency: the last N input samples of each channel
    std::size_t delayAt = 0;
    float chunk[1 + kPrograms] = {};     // forgetful-chunk: the program, then each program's value
    std::vector<unsigned char> bigChunk; // chunk-bytes
    std::atomic<bool> metering{false};
    std::thread meter; // meter=MS

    void stopMeter()
    {
        metering = false;
        if (meter.joinable())
            meter.join();
    }
    void startMeter()
    {
        if (hostility.meterMilliseconds <= 0 || meter.joinable() || host == nullptr)
            return;
        metering = true;
        meter = std::thread(
            [this]
            {
                while (metering)
                {
                    if (hostility.meterAnnounces)
                        host(&effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
                    else
                        host(&effect, audioMasterAutomate, 0, 0, nullptr, kMeterValue);
                    std::this_thread::sleep_for(std::chrono::milliseconds(hostility.meterMilliseconds));
                }
            });
    }
    ~HostileCore() { stopMeter(); }
};

void copyText(void* ptr, const char* text)
{
    std::snprintf(static_cast<char*>(ptr), 24, "%s", text);
}

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    auto* core = static_cast<HostileCore*>(effect->object);
    const bool latin1 = core->hostility.latin1Texts;
    switch (opcode)
    {
    case effClose:
    {
        hangIf(core->hostility, "close");
        core->stopMeter();
        std::unique_ptr<HostileCore> closing(core); // the host's last call
        return 1;
    }
    case effMainsChanged:
        if (value != 0)
        {
            hangIf(core->hostility, "resume");
            core->announcedSinceResume = false;
            if (core->hostility.announce && core->host != nullptr)
                core->host(effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
            core->startMeter();
        }
        else
            core->stopMeter();
        return 0;
    case effGetChunk:
        hangIf(core->hostility, "get-chunk");
        if (core->hostility.chunkBytes > 0 && ptr != nullptr)
        {
            core->bigChunk.assign(core->hostility.chunkBytes, 0x5A);
            std::memcpy(core->bigChunk.data(), &core->program, std::min(sizeof(int), core->bigChunk.size()));
            *static_cast<void**>(ptr) = core->bigChunk.data();
            return static_cast<VstIntPtr>(core->bigChunk.size());
        }
        if (!core->hostility.forgetfulChunk || ptr == nullptr)
            return 0;
        core->chunk[0] = static_cast<float>(core->program);
        std::copy(std::begin(core->turn), std::end(core->turn), core->chunk + 1);
        *static_cast<void**>(ptr) = core->chunk;
        return sizeof(core->chunk);
    case effSetProgram:
        if (value >= 0 && value < kPrograms)
            core->program = static_cast<int>(value);
        return 0;
    case effGetProgram:
        return core->program;
    case effGetProgramName:
    {
        static const char* const plain[kPrograms] = {"Quarter", "Half"};
        static const char* const latin1Names[kPrograms] = {"90\xB0 Pr\xE9set", "\x80 180\xB0"};
        copyText(ptr, (latin1 ? latin1Names : plain)[core->program]);
        return 0;
    }
    case effGetParamName:
        if (index == 0)
            copyText(ptr, latin1 ? "Turn \xB0" : "Turn");
        return 0;
    case effGetParamLabel:
        if (index == 0)
            copyText(ptr, latin1 ? "\xB0" : "deg");
        return 0;
    case effGetParamDisplay:
        if (index == 0 && core->hostility.fixedTexts)
            copyText(ptr, "0");
        else if (index == 0 && core->hostility.oddTexts)
            std::snprintf(static_cast<char*>(ptr), 24, "%.0f\xEF\xBF\xBF\x1B[31m\r\n",
                          static_cast<double>(core->turn[core->program]) * 360.0);
        else if (index == 0)
            std::snprintf(static_cast<char*>(ptr), 24, latin1 ? "%.0f\xB0" : "%.0f",
                          static_cast<double>(core->turn[core->program]) * 360.0);
        return 0;
    case effEditGetRect:
        if (!core->hostility.hasEditor || core->hostility.noRect || ptr == nullptr)
            return 0;
        *static_cast<ERect**>(ptr) = &core->hostility.rect;
        return 1;
    case effEditOpen:
    case effEditClose:
        return core->hostility.hasEditor ? 1 : 0;
    case effProcessEvents:
        if (core->report && ptr != nullptr)
        {
            const auto* events = static_cast<const VstEvents*>(ptr);
            for (VstInt32 i = 0; i < events->numEvents; ++i)
            {
                const auto* event = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
                if (event->type == kVstMidiType)
                    std::fprintf(core->report.get(), "event %lld %d %d\n",
                                 core->processedFrames + event->deltaFrames,
                                 static_cast<unsigned char>(event->midiData[0]),
                                 static_cast<unsigned char>(event->midiData[1]));
            }
        }
        return 1;
    default:
        return 0;
    }
}

void setParameter(AEffect* effect, VstInt32 index, float value)
{
    auto* core = static_cast<HostileCore*>(effect->object);
    core->valueSet = true;
    if (core->report)
        std::fprintf(core->report.get(), "value %lld %.9g\n", core->processedFrames,
                     static_cast<double>(value));
    if (index == 0)
        core->turn[core->program] = value;
}

float getParameter(AEffect* effect, VstInt32 index)
{
    const auto* core = static_cast<HostileCore*>(effect->object);
    if (core->hostility.output.nanAfterSet && core->valueSet)
        return std::numeric_limits<float>::quiet_NaN();
    if (core->hostility.fixedAnswer)
        return core->hostility.answer;
    return index == 0 ? core->turn[core->program] : 0.0f;
}

// The output faults over a block the core has already passed through.
void applyOutputFaults(HostileCore& core, float** outputs, VstInt32 frames)
{
    const OutputFaults& faults = core.hostility.output;
    for (int channel = 0; channel < 2; ++channel)
        for (VstInt32 i = 0; i < frames; ++i)
        {
            float& sample = outputs[channel][i];
            sample *= faults.gain;
            if (core.hostility.gainFromTurn)
                sample *= 4.0f * core.turn[core.program];
            if (core.hostility.drone)
                sample += 0.1f;
            if (faults.badFrom >= 0 && core.processedFrames + i >= faults.badFrom)
                sample = faults.badValue;
        }
    core.processedFrames += frames;
}

void processReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    auto* core = static_cast<HostileCore*>(effect->object);
    hangIf(core->hostility, "process");
    if (core->hostility.announceInProcess && !core->announcedSinceResume && core->host != nullptr)
    {
        core->announcedSinceResume = true;
        core->host(effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
    }
    if (core->hostility.reportEverySample && core->host != nullptr)
        for (VstInt32 i = 0; i < frames; ++i)
            core->host(effect, audioMasterAutomate, 0, 0, nullptr, core->turn[core->program]);
    if (core->report)
    {
        const auto* time =
            reinterpret_cast<const VstTimeInfo*>(core->host(effect, audioMasterGetTime, 0, 0, nullptr, 0.0f));
        if (time != nullptr)
            std::fprintf(core->report.get(), "block %lld %.9g %.9g %d/%d %d\n", core->processedFrames,
                         time->tempo, time->ppqPos, time->timeSigNumerator, time->timeSigDenominator,
                         time->flags);
    }
    if (core->hostility.instrument)
        for (int channel = 0; channel < 2; ++channel)
            std::fill(outputs[channel], outputs[channel] + frames, 0.0f);
    else if (core->hostility.latency > 0)
    {
        // In place: each input sample is read before the delayed one takes its place.
        const std::size_t at = core->delayAt;
        for (int channel = 0; channel < 2; ++channel)
        {
            auto& line = core->delayLines[channel];
            std::size_t position = at;
            for (VstInt32 i = 0; i < frames; ++i)
            {
                const float in = inputs[channel][i];
                outputs[channel][i] = line[position];
                line[position] = in;
                position = (position + 1) % line.size();
            }
            core->delayAt = position;
        }
    }
    else
        for (int channel = 0; channel < 2; ++channel)
            std::memmove(outputs[channel], inputs[channel], sizeof(float) * static_cast<std::size_t>(frames));
    applyOutputFaults(*static_cast<HostileCore*>(effect->object), outputs, frames);
}

} // namespace

OMBRETTE_EXPORT AEffect* hostileCoreMain(audioMasterCallback host) __asm__("main");

AEffect* hostileCoreMain(audioMasterCallback host)
{
    auto owned = std::make_unique<HostileCore>();
    HostileCore* core = owned.get();
    core->hostility = hostilityFromEnvironment();
    core->host = host;
    if (!core->hostility.report.empty())
        core->report.reset(std::fopen(core->hostility.report.c_str(), "w"));
    const Hostility& hostility = core->hostility;
    hangIf(hostility, "entry");
    AEffect& effect = core->effect;
    effect.magic = 0x56737450;
    effect.dispatcher = hostility.nullDispatcher ? nullptr : &dispatch;
    effect.setParameter = hostility.nullSetParameter ? nullptr : &setParameter;
    effect.getParameter = hostility.nullGetParameter ? nullptr : &getParameter;
    effect.processReplacing = hostility.nullProcessReplacing ? nullptr : &processReplacing;
    effect.numPrograms = kPrograms;
    effect.initialDelay = hostility.latency;
    for (auto& line : core->delayLines)
        line.assign(static_cast<std::size_t>(std::max(hostility.latency, 1)), 0.0f);
    effect.numParams = 1;
    effect.numInputs = hostility.instrument ? 0 : 2;
    effect.numOutputs = 2;
    effect.flags = effFlagsCanReplacing | (hostility.hasEditor ? effFlagsHasEditor : 0) |
                   (hostility.hang == "get-chunk" || hostility.forgetfulChunk || hostility.chunkBytes > 0
                        ? effFlagsProgramChunks
                        : 0);
    if (hostility.nullDispatcher)
    {
        // No one can close a record without a dispatcher: the core keeps it until it is unloaded.
        static std::vector<std::unique_ptr<HostileCore>> unclosable;
        effect.object = core;
        unclosable.push_back(std::move(owned));
        return &effect;
    }
    effect.object = owned.release(); // freed on effClose
    return &effect;
}
