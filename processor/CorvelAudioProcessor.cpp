#include "CorvelAudioProcessor.h"

#include "CorvelAudioProcessorEditor.h"
#include "ValuesInHand.h"
#include "core_host/CoreCall.h"
#include "core_host/VstOpcodes.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace
{

constexpr int kTextBufferSize = 1024;
constexpr int prefixRoom = 16; // an int's digits, its sign and ": "
// No cut: every character of "index: name".
constexpr int prefixedNameLimit = prefixRoom + kTextBufferSize;
constexpr double kMinCoreSampleRate = 15000.0;
constexpr double kMaxCoreSampleRate = 200000.0;
constexpr float kDefaultCoreSampleRate = 44100.0f;

// A scan's text as far as a value-text entry holds it: its first 16 bytes, as two words, with every
// byte from its end on cleared. Two texts of at most 16 characters with the same length are the
// same text exactly when their heads are equal.
struct TextHead
{
    std::uint64_t words[2];
    bool operator==(const TextHead& other) const noexcept
    {
        return words[0] == other.words[0] && words[1] == other.words[1];
    }
};

// 16 bytes of ones, then 16 of zeros: the 16 from [16 - n] keep the first n bytes of a text, in
// memory order whatever the machine's byte order.
constexpr unsigned char kKeptBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// `text` is a whole text buffer (at least 16 bytes, every one of them written).
TextHead headOf(const char* text, std::size_t length) noexcept
{
    std::uint64_t kept[2];
    std::memcpy(kept, kKeptBytes + 16 - std::min<std::size_t>(length, 16), sizeof(kept));
    TextHead head;
    std::memcpy(head.words, text, sizeof(head.words));
    head.words[0] &= kept[0];
    head.words[1] &= kept[1];
    return head;
}

} // namespace

OMBRETTE_BEGIN_INDEX_PARAMETER_API

CorvelAudioProcessor::CorvelAudioProcessor()
{
    allocateEventBlock();

    timeInfo.sampleRate = 44100.0;
    timeInfo.tempo = 120.0;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    timeInfo.ppqPos = 0.0;
    timeInfo.flags = kVstPpqPosValid | kVstTempoValid;

    if (!corehost::loadCore(core, this))
        return;

    // Everything is sized by the counts read at binding; a core that changes them later is not
    // followed (and never makes the processor read past what it sized).
    setLatencySamples(core.counts.initialDelay);
    corePointers.configure(core.counts.inputs, core.counts.outputs);

    // Until a scan fills it, every entry of a row reads "---".
    ValueTextRow unscannedRow{};
    for (auto& entry : unscannedRow)
        std::strcpy(entry, "---");
    const int numParams = core.counts.parameters;
    valueTexts.assign(static_cast<std::size_t>(numParams), unscannedRow);

    suspendCore();
    setCoreSampleRate(static_cast<float>(getSampleRate()));
    setCoreBlockSize(getBlockSize());
    resumeCore();
    coreReady.store(true, std::memory_order_relaxed);
    startTimer(timerIntervalMs);
    coreReports.open();
}

CorvelAudioProcessor::~CorvelAudioProcessor()
{
    // Reports from inside the suspend and effClose below, or from a core's thread, reach nobody.
    coreReports.close();
    stopTimer();
    suspendCore();
    corehost::unloadCore(core);
}

void CorvelAudioProcessor::allocateEventBlock()
{
    // Header plus maxBlockEvents + 2 pointer slots: the header and the last two slots zeroed, the
    // first maxBlockEvents slots pointing at the records, so that any index a core reads holds a
    // record. A block writes each of its records whole before the core sees it, so the records are
    // not zeroed here: an instance's start-up does not pay for 2.5 MB it may never use.
    constexpr std::size_t headerBytes = offsetof(VstEvents, events);
    constexpr std::size_t blockBytes = headerBytes + sizeof(VstEvent*) * (maxBlockEvents + 2);
    static_assert(blockBytes == 524320);
    eventBlockStorage.reset(static_cast<std::uint64_t*>(std::malloc(blockBytes)));
    eventRecords.reset(static_cast<VstMidiEvent*>(std::malloc(maxBlockEvents * sizeof(VstMidiEvent))));
    if (!eventBlockStorage || !eventRecords)
        throw std::bad_alloc();
    auto* const bytes = reinterpret_cast<unsigned char*>(eventBlockStorage.get());
    std::memset(bytes, 0, headerBytes);
    std::memset(bytes + headerBytes + sizeof(VstEvent*) * maxBlockEvents, 0, 2 * sizeof(VstEvent*));
    eventBlock = reinterpret_cast<VstEvents*>(bytes);
    VstMidiEvent* const records = eventRecords.get();
    for (int i = 0; i < maxBlockEvents; ++i)
        eventBlock->events[i] = reinterpret_cast<VstEvent*>(records + i);
}

VstIntPtr CorvelAudioProcessor::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt)
{
    AEffect* effect = core.coreEffect;
    if (effect == nullptr)
        return 0;
    return corehost::callCore(VstIntPtr{0},
                              [&] { return effect->dispatcher(effect, opcode, index, value, ptr, opt); });
}

float CorvelAudioProcessor::readCoreValue(int index)
{
    // The core's float as it answers it: a scan gives it back exactly, and the state blob keeps
    // it. The AAX client makes it a normalised value where it reaches the host.
    AEffect* effect = core.coreEffect;
    if (effect == nullptr)
        return 0.0f;
    return corehost::callCore(0.0f, [&] { return effect->getParameter(effect, index); });
}

bool CorvelAudioProcessor::isCoreIndex(int index) const noexcept
{
    return hasCore() && index >= 0 && index < core.counts.parameters;
}

// ---- JUCE answers ---------------------------------------------------------------------------

const juce::String CorvelAudioProcessor::getName() const
{
    return "LKH Ombrette";
}

void CorvelAudioProcessor::prepareToPlay(double, int)
{
    // The client sets the JUCE rate and size just before this call; those are what the core gets.
    suspendCore();
    setCoreSampleRate(static_cast<float>(getSampleRate()));
    setCoreBlockSize(getBlockSize());
    resumeCore();
    corePointers.prepare(getBlockSize());
}

void CorvelAudioProcessor::releaseResources() {}

const juce::String CorvelAudioProcessor::getInputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

const juce::String CorvelAudioProcessor::getOutputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

bool CorvelAudioProcessor::isInputChannelStereoPair(int) const
{
    return true;
}

bool CorvelAudioProcessor::isOutputChannelStereoPair(int) const
{
    return true;
}

bool CorvelAudioProcessor::silenceInProducesSilenceOut() const
{
    return false;
}

double CorvelAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool CorvelAudioProcessor::acceptsMidi() const
{
    return true;
}

bool CorvelAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* CorvelAudioProcessor::createEditor()
{
    return new CorvelAudioProcessorEditor(*this);
}

bool CorvelAudioProcessor::hasEditor() const
{
    return true;
}

// ---- Core lifecycle -------------------------------------------------------------------------

void CorvelAudioProcessor::setCoreSampleRate(float rate)
{
    if (!(rate >= kMinCoreSampleRate && rate <= kMaxCoreSampleRate))
        rate = kDefaultCoreSampleRate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void CorvelAudioProcessor::setCoreBlockSize(int size)
{
    dispatch(effSetBlockSize, size, size);
}

void CorvelAudioProcessor::resumeCore()
{
    dispatch(effMainsChanged, 1, 1);
}

void CorvelAudioProcessor::suspendCore()
{
    dispatch(effMainsChanged, 0, 0);
}

void CorvelAudioProcessor::timerCallback()
{
    int countdown = resyncCountdown.load(std::memory_order_relaxed);
    if (countdown < 0)
        return;
    // The core may re-arm the countdown meanwhile; then the next tick counts from its new value.
    if (!resyncCountdown.compare_exchange_strong(countdown, countdown - 1, std::memory_order_relaxed))
        return;
    if (countdown - 1 == 0)
        resyncParametersFromCore();
}

// ---- Parameters -----------------------------------------------------------------------------

int CorvelAudioProcessor::getNumParameters()
{
    return hasCore() ? core.counts.parameters : 0;
}

const juce::String CorvelAudioProcessor::getParameterName(int index)
{
    return coreParameterName(index, prefixedNameLimit);
}

juce::String CorvelAudioProcessor::getParameterName(int index, int maximumStringLength)
{
    // JUCE's own: the name cut to its first characters, and nothing for an index it does not have.
    if (!juce::isPositiveAndBelow(index, getNumParameters()))
        return {};
    return coreParameterName(index, std::max(maximumStringLength, 0));
}

juce::String CorvelAudioProcessor::coreParameterName(int index, int maximumStringLength)
{
    if (!hasCore())
        return {};
    // "index: name", made as one string cut where asked: the text is read byte by byte, one
    // character each, either way.
    char named[prefixRoom + kTextBufferSize];
    char* const digitsEnd = std::to_chars(named, named + prefixRoom, index).ptr;
    digitsEnd[0] = ':';
    digitsEnd[1] = ' ';
    char* const text = digitsEnd + 2;
    // Cleared as far as the string reads: a core that writes no NUL still gives the same name.
    std::memset(text, 0, static_cast<std::size_t>(std::min(maximumStringLength, kTextBufferSize)));
    dispatch(effGetParamName, index, 0, text);
    text[kTextBufferSize - 1] = '\0';
    return juce::String(named, static_cast<std::size_t>(maximumStringLength));
}

float CorvelAudioProcessor::getParameter(int index)
{
    return readCoreValue(index);
}

const juce::String CorvelAudioProcessor::getParameterText(int index)
{
    if (!hasCore())
        return {};
    char text[kTextBufferSize] = {};
    dispatch(effGetParamDisplay, index, 0, text);
    text[kTextBufferSize - 1] = '\0';
    return juce::String(text);
}

int CorvelAudioProcessor::getParameterNumSteps(int index)
{
    return scanParameterSteps(index);
}

void CorvelAudioProcessor::setParameter(int index, float value)
{
    if (hasCore() && !forwardingSuspended.load(std::memory_order_relaxed))
        handToCore(index, value);
}

namespace
{

// A chain of reports through distinct parameters (setting one makes the core report the next) is
// followed this many links deep on one thread, far within any thread's stack; a longer one ends
// there, and the host is told the value the core holds at the link where it ended.
constexpr int kMaxLinksInHand = 32;
// Each report reaches the core up to three times (with the listeners' notification, as the effect
// asks the host to apply it, as the host applies it), so a chain of linked parameters sets off
// three times as many hand-overs at each link. Past this many on one thread, for one change from
// the host or the core, a report's value that the core has already been handed is not handed again.
constexpr int kHandOverBudget = 1024;

} // namespace

void CorvelAudioProcessor::handToCore(int index, float value)
{
    handToCore(valuesInHand.sight(index), index, value);
}

void CorvelAudioProcessor::handToCore(const ValuesInHand::Sighting& seen, int index, float value)
{
    bool reconcile = false;
    {
        // Already inside the core's setParameter for it (reports of it end before this; a listener
        // of another kind may still hand it on).
        if (ValuesInHand::closesCycle(seen, value))
            return;
        if (seen.told)
            return; // the core holds this value already
        AEffect* effect = core.coreEffect;
        if (effect == nullptr)
            return;
        ValueInHand* report = seen.report;
        if (seen.links >= kMaxLinksInHand)
        {
            if (report != nullptr)
                report->reconcile = true;
            return;
        }
        const bool echo = report != nullptr && value == report->value;
        if (ValuesInHand::countHandOver(seen) > kHandOverBudget && echo && report->handedOver)
            return;
        if (echo)
            report->handedOver = true;
        const ValuesInHand::Held held(valuesInHand, seen, index, value, ValueInHand::Kind::handed);
        corehost::callCore([&] { effect->setParameter(effect, index, value); });
        reconcile = held.needsReconcile();
    }
    if (reconcile)
        tellHostCoreValue(index);
}

void CorvelAudioProcessor::tellHostCoreValue(int index)
{
    const CoreReportGate::Pass pass(coreReports);
    if (!pass || !isCoreIndex(index))
        return;
    const float value = getCoreParameter(index);
    const ValuesInHand::Held told(valuesInHand, index, value, ValueInHand::Kind::told);
    if (!told)
        return;
    setParameter(index, value);
    tellReportListeners(index, value);
}

bool CorvelAudioProcessor::isParameterAutomatable(int index) const
{
    if (!isCoreIndex(index))
        return false;
    char text[kTextBufferSize];
    text[0] = '\0'; // the only byte read
    AEffect* effect = core.coreEffect;
    corehost::callCore([&] { effect->dispatcher(effect, effGetParamName, index, 0, text, 0.0f); });
    return text[0] != '\0' && text[0] != '-' && text[0] != '~';
}

void CorvelAudioProcessor::getCoreParameterLabel(int index, char* text)
{
    text[0] = '\0';
    if (isCoreIndex(index))
        dispatch(effGetParamLabel, index, 0, text);
}

bool CorvelAudioProcessor::getCoreParameterProperties(int index, VstParameterProperties* properties)
{
    return isCoreIndex(index) && dispatch(effGetParameterProperties, index, 0, properties) != 0;
}

void CorvelAudioProcessor::getCoreParameterName(int index, char* text)
{
    text[0] = '\0';
    if (isCoreIndex(index))
        dispatch(effGetParamName, index, 0, text);
}

void CorvelAudioProcessor::getCoreParameterDisplay(int index, char* text)
{
    text[0] = '\0';
    if (isCoreIndex(index))
        dispatch(effGetParamDisplay, index, 0, text);
}

float CorvelAudioProcessor::getCoreParameter(int index)
{
    return isCoreIndex(index) ? readCoreValue(index) : 0.0f;
}

void CorvelAudioProcessor::setCoreParameter(int index, float value)
{
    if (isCoreIndex(index))
        handToCore(index, value);
}

bool CorvelAudioProcessor::canCoreParameterBeAutomated(int index)
{
    return isCoreIndex(index) && dispatch(effCanBeAutomated, index) != 0;
}

void CorvelAudioProcessor::setCoreSpeakerArrangement()
{
    if (!hasCore())
        return;
    VstSpeakerArrangement input{};
    VstSpeakerArrangement output{};
    for (auto* arrangement : {&input, &output})
    {
        arrangement->type = kSpeakerArrStereo;
        arrangement->numChannels = 2;
        arrangement->speakers[0].type = kSpeakerL;
        arrangement->speakers[1].type = kSpeakerR;
        std::strcpy(arrangement->speakers[0].name, "L");
        std::strcpy(arrangement->speakers[1].name, "R");
    }
    dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output);
}

int CorvelAudioProcessor::scanParameterSteps(int index)
{
    // Only a core parameter has a row to fill; without one (or without a core) nothing is scanned.
    if (!isCoreIndex(index) || static_cast<std::size_t>(index) >= valueTexts.size())
        return 0;
    auto& row = valueTexts[static_cast<std::size_t>(index)];
    const float saved = getCoreParameter(index);
    // The last distinct text: its length and head, and the whole of it when it is longer than a
    // head holds, so that most steps compare two words.
    char previous[kTextBufferSize];
    std::size_t previousLength = 0;
    TextHead previousHead{};
    int count = 0;
    AEffect* const effect = core.coreEffect;
    const ValuesInHand::Pinned pinned(valuesInHand);
    // Every frame a step pushes is gone by its end, so what the thread carries now it carries at
    // each step. Mostly that is nothing: no cycle, report, link or count to weigh then, only the
    // frame that lets the core's reports from inside the call see it.
    ValuesInHand::Carry* const atRest =
        pinned.carry() != nullptr && pinned.carry()->frames == nullptr && effect != nullptr ? pinned.carry()
                                                                                            : nullptr;
    const auto handOver = [&](float value)
    {
        if (atRest == nullptr)
        {
            handToCore(ValuesInHand::sight(pinned.carry(), index), index, value);
            return;
        }
        bool reconcile = false;
        {
            const ValuesInHand::Held held(valuesInHand, *atRest, index, value, ValueInHand::Kind::handed);
            corehost::callCore([&] { effect->setParameter(effect, index, value); });
            reconcile = held.needsReconcile();
        }
        if (reconcile)
            tellHostCoreValue(index);
    };
    for (int step = 0; step < valueTextSteps; ++step)
    {
        handOver(static_cast<float>(step * 0.01));
        char text[kTextBufferSize];
        std::memset(text, 0, sizeof(TextHead::words));
        corehost::callCore([&] { effect->dispatcher(effect, effGetParamDisplay, index, 0, text, 0.0f); });
        text[kTextBufferSize - 1] = '\0';
        const std::size_t length = std::strlen(text);
        const TextHead head = headOf(text, length);
        const bool same =
            length == previousLength &&
            (length <= sizeof(head.words) ? head == previousHead : std::memcmp(text, previous, length) == 0);
        if (!same)
        {
            previousLength = length;
            previousHead = head;
            if (length > sizeof(head.words))
                std::memcpy(previous, text, length + 1);
            ++count;
        }
        // At most 16 characters, NUL-padded to the entry's 17 bytes.
        auto& entry = row[static_cast<std::size_t>(step)];
        static_assert(sizeof(head.words) == valueTextSize - 1);
        std::memcpy(entry, head.words, sizeof(head.words));
        entry[valueTextSize - 1] = '\0';
    }
    handOver(saved);
    return count;
}

const CorvelAudioProcessor::ValueTextRow* CorvelAudioProcessor::getValueTextRow(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= valueTexts.size())
        return nullptr;
    return &valueTexts[static_cast<std::size_t>(index)];
}

void CorvelAudioProcessor::resyncParametersFromCore()
{
    if (stateLoading.load(std::memory_order_relaxed) || resyncBusy.load(std::memory_order_relaxed))
        return;
    resyncBusy.store(true, std::memory_order_relaxed);
    forwardingSuspended.store(true, std::memory_order_relaxed);
    const int numParams = getNumParameters();
    for (int index = 0; index < numParams; ++index)
        setParameterNotifyingHost(index, getCoreParameter(index));
    const auto program = static_cast<int>(dispatch(effGetProgram));
    forwardingSuspended.store(false, std::memory_order_relaxed);
    resyncBusy.store(false, std::memory_order_relaxed);
    currentProgram.store(program, std::memory_order_relaxed);
}

void CorvelAudioProcessor::parameterChangedByCore(int index, float value)
{
    const CoreReportGate::Pass pass(coreReports);
    if (!pass || !isCoreIndex(index))
        return;
    // A report from inside the core's own setParameter for this parameter (an echo, or a ring of
    // linked parameters come back) is a cycle: passed on, it would come back again without end,
    // through the listeners at once or through a host that applies it later. It ends here; a value
    // other than the one being handed over is settled once that call returns.
    if (valuesInHand.closesCycle(index, value))
        return;
    bool reconcile = false;
    {
        // What JUCE's setParameterNotifyingHost does, without its listener lock.
        const ValuesInHand::Held held(valuesInHand, index, value, ValueInHand::Kind::reported);
        if (!held)
            return; // more threads reporting at once than are followed
        setParameter(index, value);
        tellReportListeners(index, value);
        reconcile = held.needsReconcile();
    }
    // The value stopped short of the core (the chain was too deep): the host takes the core's.
    if (reconcile)
        tellHostCoreValue(index);
}

// The core's gestures reach the listeners as JUCE's begin- and endParameterChangeGesture would pass
// them (an index outside the parameters is ignored), without JUCE's listener lock.
void CorvelAudioProcessor::gestureBeganByCore(int index)
{
    const CoreReportGate::Pass pass(coreReports);
    if (!pass || !isCoreIndex(index))
        return;
    for (auto listener = reportListeners.rbegin(); listener != reportListeners.rend(); ++listener)
        (*listener)->audioProcessorParameterChangeGestureBegin(this, index);
}

void CorvelAudioProcessor::gestureEndedByCore(int index)
{
    const CoreReportGate::Pass pass(coreReports);
    if (!pass || !isCoreIndex(index))
        return;
    for (auto listener = reportListeners.rbegin(); listener != reportListeners.rend(); ++listener)
        (*listener)->audioProcessorParameterChangeGestureEnd(this, index);
}

void CorvelAudioProcessor::tellReportListeners(int index, float value)
{
    // Latest first, as JUCE walks its listeners.
    for (auto listener = reportListeners.rbegin(); listener != reportListeners.rend(); ++listener)
        (*listener)->audioProcessorParameterChanged(this, index, value);
}

void CorvelAudioProcessor::addListener(juce::AudioProcessorListener* listener)
{
    juce::AudioProcessor::addListener(listener);
    if (listener != nullptr &&
        std::find(reportListeners.begin(), reportListeners.end(), listener) == reportListeners.end())
        reportListeners.push_back(listener);
}

void CorvelAudioProcessor::removeListener(juce::AudioProcessorListener* listener)
{
    juce::AudioProcessor::removeListener(listener);
    reportListeners.erase(std::remove(reportListeners.begin(), reportListeners.end(), listener),
                          reportListeners.end());
}

// ---- Programs -------------------------------------------------------------------------------

int CorvelAudioProcessor::getNumPrograms()
{
    return hasCore() ? core.counts.programs : 1;
}

int CorvelAudioProcessor::getCurrentProgram()
{
    if (!hasCore())
        return 0;
    const auto program = static_cast<int>(dispatch(effGetProgram));
    currentProgram.store(program, std::memory_order_relaxed);
    return program;
}

void CorvelAudioProcessor::setCurrentProgram(int program)
{
    currentProgram.store(program, std::memory_order_relaxed);
    dispatch(effSetProgram, 0, program);
}

const juce::String CorvelAudioProcessor::getProgramName(int)
{
    if (!hasCore())
        return {};
    char text[kTextBufferSize] = {};
    dispatch(effGetProgramName, 0, 0, text);
    text[kTextBufferSize - 1] = '\0';
    return juce::String(text);
}

void CorvelAudioProcessor::changeProgramName(int, const juce::String&) {}

OMBRETTE_END_INDEX_PARAMETER_API
