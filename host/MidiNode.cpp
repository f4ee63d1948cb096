/*
 * Serves a block's packets through a stream that points into the node's own vector, and collects
 * copies of the packets the plug-in posts. setPackets changes vector and stream together, while
 * posted packets and the call count only grow.
 */
#include "MidiNode.h"

#include "HostResults.h"

namespace aaxhost
{

MidiNode::MidiNode(uint32_t nodeID_) : nodeID(nodeID_)
{
    setPackets({});
}

void MidiNode::setPackets(std::vector<AAX_CMidiPacket> packets_)
{
    std::lock_guard<std::mutex> guard(lock);
    packets = std::move(packets_);
    // The size counts packets, not bytes. Both fields must follow every change of the vector,
    // since the old pointer refers to storage that has been replaced.
    stream.mBufferSize = static_cast<uint32_t>(packets.size());
    stream.mBuffer = packets.empty() ? nullptr : packets.data();
}

std::vector<AAX_CMidiPacket> MidiNode::postedPackets() const
{
    std::lock_guard<std::mutex> guard(lock);
    return posted;
}

int MidiNode::getNodeBufferCalls() const
{
    return bufferCalls.load(std::memory_order_relaxed);
}

AAX_CMidiStream* MidiNode::GetNodeBuffer()
{
    // As a real host's, without a lock: the stream changes only between blocks, on the thread
    // that renders them.
    bufferCalls.fetch_add(1, std::memory_order_relaxed);
    return &stream;
}

int32_t MidiNode::PostMIDIPacket(AAX_CMidiPacket* packet)
{
    if (packet == nullptr)
        return kResultInvalidArgument;
    std::lock_guard<std::mutex> guard(lock);
    posted.push_back(*packet);
    return 0;
}

uint32_t MidiNode::GetNodeID() const
{
    return nodeID;
}

} // namespace aaxhost
