// The render path of one instance, the private-data link, and the processor's play head.
#include "JuceAAX_Processor.h"

#include "aax_support/acf/AAX_IMIDINode.h"
#include "processor/JuceBridge.h"

#include <cstring>
#include <limits>

namespace AAXClasses
{

namespace
{

constexpr double kTicksPerQuarter = 960000.0;

// The host's frame-rate codes: JUCE's frame-rate type and the frames per second the offset counts.
struct FrameRateRow
{
    juce::AudioPlayHead::FrameRateType type;
    double framesPerSecond;
};

FrameRateRow frameRateFor(int32_t code)
{
    using P = juce::AudioPlayHead;
    switch (code)
    {
    case 1:
        return {P::fps24, 24.0};
    case 2:
        return {P::fps25, 25.0};
    case 3:
        return {P::fps2997, 29.97002997};
    case 4:
        return {P::fps2997drop, 29.97002997};
    case 5:
        return {P::fps30, 30.0};
    case 6:
        return {P::fps30drop, 30.0};
    case 7:
        return {P::fps24, 23.976};
    default:
        return {P::fpsUnknown, 24.0};
    }
}

// How many of a packet's bytes go on as its message; 0 drops the packet (an empty one carries
// nothing). A packet carries at most 4 message bytes. One that claims no more is handed on as it
// is (JUCE keeps what its status byte defines). One that claims more was cut off, and is kept only
// when its 4 bytes already hold the whole message its status byte defines: a channel, system
// common or real-time message, or a system-exclusive message whose end byte is among them. Any
// other fragment would reach the core as a message it never was.
int messageLengthOf(const AAX_CMidiPacket& packet)
{
    constexpr uint32_t kCarried = sizeof(packet.mData);
    if (packet.mLength <= kCarried)
        return static_cast<int>(packet.mLength);
    const uint8_t status = packet.mData[0];
    if (status < 0x80)
        return 0; // a data byte: the status it runs on is not in the packet
    if (status < 0xF0)
        return status >= 0xC0 && status < 0xE0 ? 2 : 3; // program change and channel pressure: 2
    switch (status)
    {
    case 0xF0:
        for (uint32_t i = 1; i < kCarried; ++i)
            if (packet.mData[i] == 0xF7)
                return static_cast<int>(i) + 1;
        return 0;
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        return 2;
    case 0xF2: // song position
        return 3;
    case 0xF6: // tune request
        return 1;
    case 0xF4: // undefined system common: no known length
    case 0xF5:
    case 0xF7: // the end of a system-exclusive message whose start is elsewhere
        return 0;
    default: // real-time, F8 to FF: one byte
        return 1;
    }
}

} // namespace

AAX_Result JuceAAX_Processor::ResetFieldData(int32_t fieldIndex, void* data, uint32_t size) const
{
    if (data == nullptr)
        return AAX_SUCCESS;
    if (fieldIndex == kInstanceLinkField)
    {
        // Every whole 8-byte slot holds this instance's address: the render callback reads it.
        auto* self = const_cast<JuceAAX_Processor*>(this);
        for (uint32_t slot = 0; slot < size / sizeof(void*); ++slot)
            std::memcpy(static_cast<char*>(data) + slot * sizeof(void*), &self, sizeof(void*));
    }
    else if (fieldIndex == kPrepareField)
    {
        const_cast<JuceAAX_Processor*>(this)->prepareProcessor();
        const int32_t one = 1;
        for (uint32_t slot = 0; slot < size / sizeof(int32_t); ++slot)
            std::memcpy(static_cast<char*>(data) + slot * sizeof(int32_t), &one, sizeof(int32_t));
    }
    return AAX_SUCCESS;
}

void JuceAAX_Processor::processBlockForHost(float* const* inputs, float* const* outputs, int numSamples,
                                            bool bypassed, AAX_IMIDINode* midiNode)
{
    const int numInputs = processor->getTotalNumInputChannels();
    const int numOutputs = processor->getTotalNumOutputChannels();
    const auto bytes = sizeof(float) * static_cast<std::size_t>(std::max(numSamples, 0));

    if (numOutputs >= numInputs)
    {
        for (int i = 0; i < numInputs; ++i)
            if (inputs[i] != outputs[i])
                std::memcpy(outputs[i], inputs[i], bytes);
        runProcessor(outputs, numOutputs, numSamples, bypassed, midiNode);
        return;
    }

    if (channelPointers.size() < static_cast<std::size_t>(numInputs) + 1)
        channelPointers.resize(static_cast<std::size_t>(numInputs) + 1, nullptr);
    for (int i = 0; i < numOutputs; ++i)
    {
        if (inputs[i] != outputs[i])
            std::memcpy(outputs[i], inputs[i], bytes);
        channelPointers[static_cast<std::size_t>(i)] = outputs[i];
    }
    for (int i = numOutputs; i < numInputs; ++i)
        channelPointers[static_cast<std::size_t>(i)] = inputs[i];
    runProcessor(channelPointers.data(), numInputs, numSamples, bypassed, midiNode);
}

void JuceAAX_Processor::runProcessor(float* const* channels, int numChannels, int numSamples, bool bypassed,
                                     AAX_IMIDINode* midiNode)
{
    juce::AudioBuffer<float> buffer(channels, numChannels, numSamples);

    midiEvents.clear();
    if (const AAX_CMidiStream* stream = midiNode != nullptr ? midiNode->GetNodeBuffer() : nullptr)
    {
        // MidiBuffer::addEvent searches for its place from the buffer's start, which makes a block
        // quadratic in its events. Packets come in time order, so one not earlier than every event
        // so far is encoded by JUCE alone in a scratch buffer and appended: the same bytes at the
        // same place. An earlier one still goes through addEvent.
        int latest = std::numeric_limits<int>::min();
        for (uint32_t i = 0; stream->mBuffer != nullptr && i < stream->mBufferSize; ++i)
        {
            const AAX_CMidiPacket& packet = stream->mBuffer[i];
            int position = static_cast<int32_t>(packet.mTimestamp);
            if (position > numSamples - 1)
                position = numSamples - 1;
            if (position < 0)
                position = 0;
            const int length = messageLengthOf(packet);
            if (length == 0)
                continue;
            if (position >= latest)
            {
                midiEvent.clear();
                midiEvent.addEvent(packet.mData, length, position);
                midiEvents.data.addArray(midiEvent.data.begin(), midiEvent.data.size());
                latest = position;
            }
            else
                midiEvents.addEvent(packet.mData, length, position);
        }
    }

    if (numSamples != lastBlockSize)
    {
        lastBlockSize = numSamples;
        processor->setPlayConfigDetails(processor->getTotalNumInputChannels(),
                                        processor->getTotalNumOutputChannels(),
                                        static_cast<double>(hostSampleRate), numSamples);
        processor->prepareToPlay(static_cast<double>(hostSampleRate), numSamples);
    }

    const juce::ScopedLock lock(processor->getCallbackLock());
    if (bypassed)
        processor->processBlockBypassed(buffer, midiEvents);
    else
        processor->processBlock(buffer, midiEvents);
}

void JuceAAX_Processor::fillCurrentPosition(juce::AudioPlayHead::CurrentPositionInfo& info) const
{
    AAX_ITransport* transport = Transport();
    info.resetToDefault();

    double tempo = 0.0;
    int32_t numerator = 4;
    int32_t denominator = 4;
    bool playing = false;
    int64_t samplePosition = 0;
    int64_t ticks = 0;
    bool looping = false;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    int32_t frameRateCode = 0;
    int32_t offset = 0;
    bool timeCodeKnown = false;

    if (transport != nullptr)
    {
        transport->GetCurrentTempo(&tempo);
        transport->GetCurrentMeter(&numerator, &denominator);
        if (transport->IsTransportPlaying(&playing) != AAX_SUCCESS)
            playing = false;
        if (playing)
            transport->GetCurrentNativeSampleLocation(&samplePosition);
        else if (transport->GetTimelineSelectionStartPosition(&samplePosition) != AAX_SUCCESS)
            transport->GetCurrentNativeSampleLocation(&samplePosition);
        transport->GetCurrentTickPosition(&ticks);
        transport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd);
        timeCodeKnown = transport->GetTimeCodeInfo(&frameRateCode, &offset) == AAX_SUCCESS;
    }

    info.bpm = tempo;
    info.timeSigNumerator = numerator;
    info.timeSigDenominator = denominator;
    info.timeInSamples = samplePosition;
    info.isPlaying = playing;
    // Single precision, as the host's own position arithmetic does.
    info.timeInSeconds = static_cast<double>(static_cast<float>(samplePosition) / hostSampleRate);
    info.ppqPosition = static_cast<double>(ticks) / kTicksPerQuarter;
    info.isLooping = looping;
    info.ppqLoopStart = static_cast<double>(loopStart) / kTicksPerQuarter;
    info.ppqLoopEnd = static_cast<double>(loopEnd) / kTicksPerQuarter;
    info.editOriginTime = 0.0;
    info.frameRate = juce::AudioPlayHead::fpsUnknown;
    if (timeCodeKnown)
    {
        const FrameRateRow row = frameRateFor(frameRateCode);
        info.frameRate = row.type;
        info.editOriginTime = static_cast<double>(offset) / row.framesPerSecond;
    }
    info.isRecording = false;
    info.ppqPositionOfLastBarStart = 0.0;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> JuceAAX_Processor::getPosition() const
{
    juce::AudioPlayHead::CurrentPositionInfo info;
    fillCurrentPosition(info);
    return jucebridge::toPositionInfo(info);
}

} // namespace AAXClasses
