// The render context of one instance: an array of pointer-sized slots, one per field index the
// component registered, and the storage the slots point to. Audio fields point to arrays of
// channel pointers, the buffer length to an int32, a data-in port to the last packet posted to
// it, a MIDI node field to the node, private data to a block the effect fills with
// ResetFieldData, a sample-rate field to a float. Other kinds, and unregistered indices, hold null.
#pragma once

#include "DescriptionRecords.h"
#include "MidiNode.h"
#include "PacketTarget.h"
#include "Status.h"

#include <memory>
#include <mutex>
#include <vector>

namespace aaxhost
{

struct RenderLayout
{
    int inputChannels = 2;
    int outputChannels = 2;
    float sampleRate = 48000.0f;
    bool midiNode = true; // off: MIDI node fields hold null
};

class RenderContext final : public PacketTarget
{
public:
    // Refuses components whose indices, sizes or channel counts the host does not serve.
    static Status build(const ComponentRecord& component, const RenderLayout& layout,
                        std::unique_ptr<RenderContext>& out);

    // Sizes every channel buffer to the block (keeping what they hold) and sets the length.
    void prepare(int32_t samples);

    // What the processing procedure receives for this instance.
    void* contextPointer() { return slots.data(); }
    std::size_t slotCount() const { return slots.size(); }
    void* slot(std::size_t index) const { return slots.at(index); }

    std::vector<std::vector<float>>& inputs() { return inputBuffers; }
    std::vector<std::vector<float>>& outputs() { return outputBuffers; }
    // Null when the component has no MIDI node field or the node is switched off.
    MidiNode* midiNode() { return node.get(); }

    struct PrivateBlock
    {
        int32_t fieldIndex = 0;
        uint32_t size = 0;
        std::vector<uint64_t> storage; // 8-byte aligned, at least `size` bytes
        void* data() { return storage.data(); }
    };
    std::vector<PrivateBlock>& privateBlocks() { return blocks; }

    // The bytes a data-in port holds now (its registered packet size).
    std::vector<uint8_t> portBytes(int32_t fieldIndex) const;

    // Held while a block renders: packets posted from other threads land between blocks.
    std::recursive_mutex& renderLock() { return lock; }

    acfRESULT deliverPacket(uint32_t fieldIndex, const void* payload, uint32_t size) override;

private:
    struct Port
    {
        int32_t fieldIndex = 0;
        uint32_t packetSize = 0;
        std::vector<uint64_t> storage;
    };

    RenderContext() = default;
    Port* findPort(int32_t fieldIndex);
    const Port* findPort(int32_t fieldIndex) const;

    std::vector<void*> slots;
    std::vector<std::vector<float>> inputBuffers, outputBuffers;
    std::vector<float*> inputPointers, outputPointers;
    int32_t bufferLength = 0;
    float sampleRate = 0.0f;
    std::vector<Port> ports;
    std::vector<PrivateBlock> blocks;
    std::unique_ptr<MidiNode> node;
    mutable std::recursive_mutex lock;
};

} // namespace aaxhost
