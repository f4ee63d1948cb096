// Large MIDI buffers built quickly. JUCE's MidiBuffer::addEvent scans the whole buffer for the
// insertion point, so tens of thousands of events would take seconds; these helpers append in
// order, writing the layout the buffer itself writes (position int32, size uint16, bytes).
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

namespace midistream
{

// Appends one message at the end; samplePosition must not be below the last event's.
inline void appendInOrder(juce::MidiBuffer& buffer, int samplePosition, const juce::uint8* bytes,
                          int numBytes)
{
    const juce::int32 position = samplePosition;
    const auto size = static_cast<juce::uint16>(numBytes);
    juce::uint8 header[sizeof(position) + sizeof(size)];
    std::memcpy(header, &position, sizeof(position));
    std::memcpy(header + sizeof(position), &size, sizeof(size));
    buffer.data.addArray(static_cast<const juce::uint8*>(header), static_cast<int>(sizeof(header)));
    buffer.data.addArray(bytes, numBytes);
}

// The bytes of the i-th message of shortEvents: a note-on whose three bytes differ for every
// i below 2^18, so each event can be told apart.
inline void shortMessage(int i, juce::uint8 (&bytes)[3])
{
    bytes[0] = static_cast<juce::uint8>(0x90 | (i & 0x0F));
    bytes[1] = static_cast<juce::uint8>((i >> 4) & 0x7F);
    bytes[2] = static_cast<juce::uint8>((i >> 11) & 0x7F);
}

// `count` three-byte messages spread evenly over a block of blockSize samples, in ascending order.
inline juce::MidiBuffer shortEvents(int count, int blockSize)
{
    juce::MidiBuffer buffer;
    buffer.ensureSize(static_cast<std::size_t>(count) * 9);
    for (int i = 0; i < count; ++i)
    {
        juce::uint8 bytes[3];
        shortMessage(i, bytes);
        const auto position = static_cast<int>(static_cast<juce::int64>(i) * blockSize / count);
        appendInOrder(buffer, position, bytes, 3);
    }
    return buffer;
}

} // namespace midistream
