// The host's MIDI node of one render context: it serves the block's packets as a MIDI stream
// and records the packets the plug-in posts to it. The host owns the node; the plug-in only
// borrows it during a block.
#pragma once

#include "aax_support/acf/AAX_IMIDINode.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace aaxhost
{

class MidiNode final : public AAX_IMIDINode
{
public:
    explicit MidiNode(uint32_t nodeID);

    // The stream the next GetNodeBuffer calls serve (until changed); set between blocks, on the
    // thread that renders them.
    void setPackets(std::vector<AAX_CMidiPacket> packets);
    std::vector<AAX_CMidiPacket> postedPackets() const;
    int getNodeBufferCalls() const;

    // Never called by the plug-in: the node dies with its render context.
    void DestructorSlot() override {}
    AAX_CMidiStream* GetNodeBuffer() override;
    int32_t PostMIDIPacket(AAX_CMidiPacket* packet) override;
    uint32_t GetNodeID() const override;

private:
    const uint32_t nodeID;
    std::vector<AAX_CMidiPacket> packets;
    AAX_CMidiStream stream{};
    mutable std::mutex lock;
    std::vector<AAX_CMidiPacket> posted;
    std::atomic<int> bufferCalls{0};
};

} // namespace aaxhost
