// One audio block through the core: output clearing, MIDI to VstEvents, transport, processReplacing.
#include "CorvelAudioProcessor.h"

#include "core_host/CoreCall.h"
#include "core_host/VstOpcodes.h"

#include <cstdint>
#include <cstring>

// Inline in the block routine, its one caller.
[[gnu::always_inline]] inline void CorvelAudioProcessor::refreshTimeInfo()
{
    const auto transport = jucebridge::readTransport(getPlayHead());
    if (transport.bpm > 5.0 && transport.bpm < 1000.0)
        timeInfo.tempo = transport.bpm;
    timeInfo.ppqPos = transport.ppqPosition;
    if (transport.ppqPosition == 0.0)
        timeInfo.flags &= ~kVstPpqPosValid;
    else
        timeInfo.flags |= kVstPpqPosValid;
    const bool wasPlaying = (timeInfo.flags & kVstTransportPlaying) != 0;
    if (transport.isPlaying != wasPlaying)
    {
        // Once set, the changed bit stays: the core sees it in every later block.
        timeInfo.flags |= kVstTransportChanged;
        if (transport.isPlaying)
            timeInfo.flags |= kVstTransportPlaying;
        else
            timeInfo.flags &= ~kVstTransportPlaying;
    }
}

void CorvelAudioProcessor::processBlock(juce::AudioSampleBuffer& buffer, juce::MidiBuffer& midiMessages)
{
    const int numSamples = buffer.getNumSamples();
    const int bufferChannels = buffer.getNumChannels();
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    for (int channel = numInputs; channel < numOutputs && channel < bufferChannels; ++channel)
        buffer.clear(channel, 0, numSamples);

    // Every event's record is written whole (zeroes, then its type, size, time and bytes): a core
    // may have scribbled over it in an earlier block. Built as a local record and stored in one
    // copy, which the compiler turns into a few stores.
    int numEvents = 0;
    for (const auto metadata : midiMessages)
    {
        if (numEvents == maxBlockEvents)
            break; // the rest of the block's events are dropped
        // A longer message (system exclusive) is left out.
        if (metadata.numBytes < 1 || metadata.numBytes > 4)
            continue;
        VstMidiEvent record{};
        record.type = kVstMidiType;
        record.byteSize = sizeof(VstMidiEvent);
        record.deltaFrames = metadata.samplePosition;
        switch (metadata.numBytes)
        {
        case 1:
            std::memcpy(record.midiData, metadata.data, 1);
            break;
        case 2:
            std::memcpy(record.midiData, metadata.data, 2);
            break;
        case 3:
            std::memcpy(record.midiData, metadata.data, 3);
            break;
        default:
            std::memcpy(record.midiData, metadata.data, 4);
            break;
        }
        eventRecords[static_cast<std::size_t>(numEvents)] = record;
        ++numEvents;
    }
    eventBlock->numEvents = numEvents;

    if (numEvents > 0 && hasCore())
        dispatch(effProcessEvents, 0, 0, eventBlock);

    refreshTimeInfo();

    if (bufferChannels == 0)
        return; // no channel to hand to the core
    const int second = bufferChannels > 1 ? 1 : 0;
    corePointers.bind(buffer.getWritePointer(0), buffer.getWritePointer(second), numInputs >= 2,
                      numOutputs >= 2, numSamples);

    // A block the core throws out of keeps whatever it wrote.
    if (AEffect* effect = core.coreEffect)
        corehost::callCore(
            [&]
            { effect->processReplacing(effect, corePointers.inputs(), corePointers.outputs(), numSamples); });
}

VstTimeInfo* CorvelAudioProcessor::getTimeInfo()
{
    return &timeInfo;
}
