// The host's MIDI packets of one block as the JUCE MidiBuffer the processor takes: each packet the
// plug-in keeps becomes one event at its time within the block, in JUCE's own encoding.
#pragma once

#include "aax_support/acf/AAX_IMIDINode.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace AAXClasses
{

// How many of a packet's bytes go on as its message; 0 drops the packet.
int messageLengthOf(const AAX_CMidiPacket& packet);

class MidiPacketReader
{
public:
    // Sizes the one-event scratch buffer, so that no block grows it.
    void prepare();
    // Replaces `events` with the stream's packets (none without a stream). Inline, so that a block
    // without packets costs only the clearing.
    void read(const AAX_CMidiStream* stream, int numSamples, juce::MidiBuffer& events)
    {
        events.clear();
        if (stream != nullptr && stream->mBuffer != nullptr && stream->mBufferSize > 0)
            readPackets(*stream, numSamples, events);
    }

private:
    // The packets of a stream that has some, into the cleared `events`.
    void readPackets(const AAX_CMidiStream& stream, int numSamples, juce::MidiBuffer& events);
    // A packet in order that the gathering loop does not take: a system message, or a channel
    // message when the gathered ones fill the room.
    void appendInOrder(const AAX_CMidiPacket& packet, int length, int position, juce::MidiBuffer& events);
    void flush(juce::MidiBuffer& events);

    // Channel messages in time order, encoded here and appended to the buffer in one piece: JUCE's
    // own addEvent searches the buffer from its start for every event.
    static constexpr std::size_t kRecordBytes = sizeof(int32_t) + sizeof(uint16_t) + 4;
    std::array<uint8_t, 4096> pending{};
    std::size_t used = 0;
    juce::MidiBuffer single; // a system message, encoded by JUCE
};

} // namespace AAXClasses
