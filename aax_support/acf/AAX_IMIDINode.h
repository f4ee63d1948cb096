// The host's MIDI node of one render context, and the MIDI stream it serves for a block.
#pragma once

#include <cstddef>
#include <cstdint>

// One MIDI message of a block: 16 bytes.
struct AAX_CMidiPacket
{
    uint32_t mTimestamp; // sample offset from the start of the block
    uint32_t mLength;    // message length in bytes
    uint8_t mData[4];    // message bytes, first byte first
    uint32_t mReserved;  // not read
};
static_assert(sizeof(AAX_CMidiPacket) == 16);
static_assert(offsetof(AAX_CMidiPacket, mTimestamp) == 0);
static_assert(offsetof(AAX_CMidiPacket, mLength) == 4);
static_assert(offsetof(AAX_CMidiPacket, mData) == 8);
static_assert(offsetof(AAX_CMidiPacket, mReserved) == 12);

struct AAX_CMidiStream
{
    uint32_t mBufferSize;     // number of packets
    AAX_CMidiPacket* mBuffer; // at the next 8-byte boundary
};
static_assert(sizeof(AAX_CMidiStream) == 16);
static_assert(offsetof(AAX_CMidiStream, mBuffer) == 8);

// Not an ACF interface: its table starts with the host's destructor slot, then GetNodeBuffer.
class AAX_IMIDINode
{
public:
    virtual void DestructorSlot() = 0;                           // 0 (the host's destructor)
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;                // 1
    virtual int32_t PostMIDIPacket(AAX_CMidiPacket* packet) = 0; // 2
    virtual uint32_t GetNodeID() const = 0;                      // 3

protected:
    ~AAX_IMIDINode() = default;
};
