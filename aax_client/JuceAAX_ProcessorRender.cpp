// The render path of one instance, the private-data link, and the processor's play head.
#include "JuceAAX_Processor.h"

#include "aax_support/acf/AAX_IMIDINode.h"
#include "processor/JuceBridge.h"

#include <cstring>

namespace AAXClasses
{

namespace
{

// Ticks per quarter note, the divisor that turns the transport's tick counts into JUCE's
// quarter-note positions: 1,920,000 ticks give 2.0.
constexpr double kTicksPerQuarter = 960000.0;

// The host's frame-rate codes: JUCE's frame-rate type and the frames per second the offset counts.
struct FrameRateRow
{
    juce::AudioPlayHead::FrameRateType type;
    double framesPerSecond;
};

// Codes outside 1 to 7 take the default row. Its 24.0 keeps the caller's division defined even
// though the type is unknown.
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
    // Drop-frame counting skips frame numbers, not frames, so codes 3 and 4 share one rate and
    // differ only in type.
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

} // namespace

// Fills one private field for the host. A null pointer or a field other than the two handled here
// writes nothing and still answers success. The method is const in the base, hence the casts.
AAX_Result JuceAAX_Processor::ResetFieldData(int32_t fieldIndex, void* data, uint32_t size) const
{
    if (data == nullptr)
        return AAX_SUCCESS;
    if (fieldIndex == kInstanceLinkField)
    {
        // Every whole 8-byte slot holds this instance's address: the render callback reads it.
        auto* self = const_cast<JuceAAX_Processor*>(this);
        // The division rounds down, so a trailing part of a slot stays untouched: 20 bytes with
        // 8-byte pointers take two addresses. memcpy asks no alignment of the host's memory.
        for (uint32_t slot = 0; slot < size / sizeof(void*); ++slot)
            std::memcpy(static_cast<char*>(data) + slot * sizeof(void*), &self, sizeof(void*));
    }
    else if (fieldIndex == kPrepareField)
    {
        // Runs once per reset, however many slots the field has, and before any slot is marked
        // with 1.
        const_cast<JuceAAX_Processor*>(this)->prepareProcessor();
        const int32_t one = 1;
        for (uint32_t slot = 0; slot < size / sizeof(int32_t); ++slot)
            std::memcpy(static_cast<char*>(data) + slot * sizeof(int32_t), &one, sizeof(int32_t));
    }
    return AAX_SUCCESS;
}

// Inline in the one routine that calls it (at two places): once a block.
[[gnu::always_inline]] inline void JuceAAX_Processor::runProcessor(float* const* channels, int numChannels,
                                                                   int numSamples, bool bypassed,
                                                                   AAX_IMIDINode* midiNode)
{
    // Refers to the caller's channels without copying, so the processor's results land directly in
    // them.
    juce::AudioBuffer<float> buffer(channels, numChannels, numSamples);

    midiPackets.read(midiNode != nullptr ? midiNode->GetNodeBuffer() : nullptr, numSamples, midiEvents);

    // Prepares again only when the size differs from the previous one: after 1024, a first block
    // of 512 prepares and the next block of 512 does not.
    if (numSamples != lastBlockSize)
    {
        lastBlockSize = numSamples;
        // Must come before prepareToPlay, so that the processor's own getSampleRate and
        // getBlockSize already give the new values there.
        processor->setPlayConfigDetails(processor->getTotalNumInputChannels(),
                                        processor->getTotalNumOutputChannels(),
                                        static_cast<double>(hostSampleRate), numSamples);
        processor->prepareToPlay(static_cast<double>(hostSampleRate), numSamples);
    }

    // Held until the block is done: a thread that takes the callback lock to change the processor
    // waits for the end of the block.
    const juce::ScopedLock lock(processor->getCallbackLock());
    if (bypassed)
        processor->processBlockBypassed(buffer, midiEvents);
    else
        processor->processBlock(buffer, midiEvents);
}

// JUCE processes in place, on one channel list that serves as input and output. This builds that
// list, as long as the larger of the two counts, and runs the processor on it once.
void JuceAAX_Processor::processBlockForHost(float* const* inputs, float* const* outputs, int numSamples,
                                            bool bypassed, AAX_IMIDINode* midiNode)
{
    const int numInputs = processor->getTotalNumInputChannels();
    const int numOutputs = processor->getTotalNumOutputChannels();
    // A negative count is clamped to zero first, since the cast to an unsigned type would make it
    // a huge copy length.
    const auto bytes = sizeof(float) * static_cast<std::size_t>(std::max(numSamples, 0));

    if (numOutputs >= numInputs)
    {
        // Where the host passes the same buffer for both, the samples are already in place, and
        // memcpy must not be given overlapping ranges.
        for (int i = 0; i < numInputs; ++i)
            if (inputs[i] != outputs[i])
                std::memcpy(outputs[i], inputs[i], bytes);
        runProcessor(outputs, numOutputs, numSamples, bypassed, midiNode);
        return;
    }

    // The list only grows, so later blocks with no more inputs reuse it without allocating.
    if (channelPointers.size() < static_cast<std::size_t>(numInputs) + 1)
        channelPointers.resize(static_cast<std::size_t>(numInputs) + 1, nullptr);
    for (int i = 0; i < numOutputs; ++i)
    {
        if (inputs[i] != outputs[i])
            std::memcpy(outputs[i], inputs[i], bytes);
        channelPointers[static_cast<std::size_t>(i)] = outputs[i];
    }
    // Inputs beyond the last output go in by their own address, uncopied: with 3 inputs and 2
    // outputs, entry 2 is inputs[2].
    for (int i = numOutputs; i < numInputs; ++i)
        channelPointers[static_cast<std::size_t>(i)] = inputs[i];
    runProcessor(channelPointers.data(), numInputs, numSamples, bypassed, midiNode);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> JuceAAX_Processor::getPosition() const
{
    // The concrete wrapper: its calls go straight to the host's transport.
    const AAX_VTransport* transport = Transport();

    // These starting values are the answer when there is no transport: stopped at sample 0 in 4/4,
    // with no loop.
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
        // A failed query counts as stopped, whatever it left in the flag.
        if (transport->IsTransportPlaying(&playing) != AAX_SUCCESS)
            playing = false;
        // While stopped, the position is the start of the timeline selection; the current location
        // stands in only if that query fails.
        if (playing)
            transport->GetCurrentNativeSampleLocation(&samplePosition);
        else if (transport->GetTimelineSelectionStartPosition(&samplePosition) != AAX_SUCCESS)
            transport->GetCurrentNativeSampleLocation(&samplePosition);
        transport->GetCurrentTickPosition(&ticks);
        transport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd);
        timeCodeKnown = transport->GetTimeCodeInfo(&frameRateCode, &offset) == AAX_SUCCESS;
    }

    // The fields of JUCE's position record, set directly in the answer (no copy of the record on
    // the way out): the record the processor reads on every block, with an unknown frame rate
    // left unset.
    juce::Optional<juce::AudioPlayHead::PositionInfo> answer;
    // The reference points into the answer itself, so each setter below changes what is returned.
    juce::AudioPlayHead::PositionInfo& position = answer.emplace();
    position.setBpm(tempo);
    position.setTimeSignature(juce::AudioPlayHead::TimeSignature{numerator, denominator});
    position.setTimeInSamples(samplePosition);
    // Single precision, as the host's own position arithmetic does.
    position.setTimeInSeconds(static_cast<double>(static_cast<float>(samplePosition) / hostSampleRate));
    position.setPpqPosition(static_cast<double>(ticks) / kTicksPerQuarter);
    position.setPpqPositionOfLastBarStart(0.0);
    position.setIsPlaying(playing);
    position.setIsRecording(false);
    position.setIsLooping(looping);
    position.setLoopPoints(juce::AudioPlayHead::LoopPoints{static_cast<double>(loopStart) / kTicksPerQuarter,
                                                           static_cast<double>(loopEnd) / kTicksPerQuarter});
    double editOrigin = 0.0;
    if (timeCodeKnown)
    {
        const FrameRateRow row = frameRateFor(frameRateCode);
        if (row.type != juce::AudioPlayHead::fpsUnknown)
            position.setFrameRate(juce::AudioPlayHead::FrameRate(row.type));
        // Frames become seconds: code 2 with an offset of 250 gives 250 / 25 = 10.0. With an
        // unknown code the offset still counts, at 24 frames per second; without time code the
        // origin stays 0.
        editOrigin = static_cast<double>(offset) / row.framesPerSecond;
    }
    position.setEditOriginTime(editOrigin);
    return answer;
}

} // namespace AAXClasses
