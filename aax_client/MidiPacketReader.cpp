#include "MidiPacketReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace AAXClasses
{

// An empty packet carries nothing. A packet carries at most 4 message bytes. One that claims no more is
// handed on as it is (JUCE keeps what its status byte defines). One that claims more was cut off, and is kept
// only when its 4 bytes already hold the whole message its status byte defines: a channel, system common or
// real-time message, or a system-exclusive message whose end byte is among them. Any other fragment would
// reach the core as a message it never was.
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

namespace
{

// A channel message as JUCE encodes it: time, size and bytes, with the length JUCE gives it (its
// status's length, or fewer bytes when fewer came). All four carried bytes are copied (`record`
// has room for them); the size cuts them. Answers the record's length.
inline std::size_t encodeChannelMessage(uint8_t* record, const AAX_CMidiPacket& packet, int length,
                                        int position)
{
    const uint8_t status = packet.mData[0];
    const auto time = static_cast<int32_t>(position);
    const auto size = static_cast<uint16_t>(std::min(length, status >= 0xC0 && status < 0xE0 ? 2 : 3));
    std::memcpy(record, &time, sizeof(time));
    std::memcpy(record + sizeof(time), &size, sizeof(size));
    std::memcpy(record + sizeof(time) + sizeof(size), packet.mData, 4);
    return sizeof(time) + sizeof(size) + size;
}

} // namespace

void MidiPacketReader::prepare()
{
    single.ensureSize(kRecordBytes);
}

void MidiPacketReader::readPackets(const AAX_CMidiStream& stream, int numSamples, juce::MidiBuffer& events)
{
    // Packets come in time order: one not earlier than every event so far goes at the end, with the
    // bytes addEvent would give it (channel messages gathered here first). An earlier one still
    // goes through addEvent.
    int latest = std::numeric_limits<int>::min();
    for (uint32_t i = 0; i < stream.mBufferSize; ++i)
    {
        const AAX_CMidiPacket& packet = stream.mBuffer[i];
        int position = static_cast<int32_t>(packet.mTimestamp);
        if (position > numSamples - 1)
            position = numSamples - 1;
        if (position < 0)
            position = 0;
        const int length = messageLengthOf(packet);
        if (length == 0)
            continue;
        if (position < latest)
        {
            flush(events);
            events.addEvent(packet.mData, length, position);
            continue;
        }
        latest = position;
        const uint8_t status = packet.mData[0];
        if (status >= 0x80 && status < 0xF0 && used + kRecordBytes <= pending.size())
            used += encodeChannelMessage(pending.data() + used, packet, length, position);
        else
            appendInOrder(packet, length, position, events);
    }
    flush(events);
}

void MidiPacketReader::appendInOrder(const AAX_CMidiPacket& packet, int length, int position,
                                     juce::MidiBuffer& events)
{
    flush(events);
    const uint8_t status = packet.mData[0];
    if (status >= 0x80 && status < 0xF0)
    {
        used = encodeChannelMessage(pending.data(), packet, length, position);
        return;
    }
    // JUCE knows the lengths of system messages.
    single.clear();
    single.addEvent(packet.mData, length, position);
    events.data.addArray(single.data.begin(), single.data.size());
}

void MidiPacketReader::flush(juce::MidiBuffer& events)
{
    if (used == 0)
        return;
    events.data.addArray(pending.data(), static_cast<int>(used));
    used = 0;
}

} // namespace AAXClasses
