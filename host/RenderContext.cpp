/*
 * Turns a component's field list into the slot array a processing procedure receives, together
 * with the buffers behind it. A first pass over the fields checks sizes and allocates ports,
 * private blocks and the MIDI node; a second pass points the slots at them. After build, prepare
 * must run before a block so that the channel pointers lead to buffers of the right length.
 * Packets are copied into the ports under the same recursive lock that a renderer can hold for the
 * length of a block.
 */
#include "RenderContext.h"

#include "HostResults.h"

#include <algorithm>
#include <cstring>

namespace aaxhost
{

namespace
{
// Limits that keep a mistaken description from making the host allocate without bound.
constexpr int32_t kMaxFieldIndex = 1023;
// Shifts give the byte limits: 1 << 20 is 1048576 for a packet, and 1 << 24 is 16777216 for
// private data.
constexpr uint32_t kMaxPacketSize = 1u << 20;
constexpr uint32_t kMaxPrivateDataSize = 1u << 24;
constexpr int kMaxChannels = 64;

// Rounds bytes up to 8-byte words: 8 gives 1, 9 gives 2. A size of 0 still gives one word, so the
// slot of an empty field is not null. Callers check their limits first, which keeps bytes + 7 from
// wrapping.
std::size_t wordsFor(uint32_t bytes)
{
    return std::max<std::size_t>(1, (bytes + 7) / 8);
}
} // namespace

Status RenderContext::build(const ComponentRecord& component, const RenderLayout& layout,
                            std::unique_ptr<RenderContext>& out)
{
    // Cleared before any check and filled only at the end, so a failure leaves the caller with
    // null.
    out.reset();
    if (layout.inputChannels < 0 || layout.inputChannels > kMaxChannels || layout.outputChannels < 0 ||
        layout.outputChannels > kMaxChannels)
        return Status::failure("channel counts " + std::to_string(layout.inputChannels) + " in, " +
                               std::to_string(layout.outputChannels) + " out are outside 0 to " +
                               std::to_string(kMaxChannels));
    std::unique_ptr<RenderContext> context(new RenderContext());
    // Starting at -1 makes a component without fields end up with 0 slots. Indices 0, 2 and 5 give
    // 6 slots, of which 1, 3 and 4 stay null.
    int32_t highest = -1;
    for (const auto& field : component.fields)
    {
        if (field.index > kMaxFieldIndex)
            return Status::failure("field index " + std::to_string(field.index) + " is beyond " +
                                   std::to_string(kMaxFieldIndex));
        highest = std::max(highest, field.index);
    }
    context->slots.assign(static_cast<std::size_t>(highest + 1), nullptr);
    context->inputBuffers.assign(static_cast<std::size_t>(layout.inputChannels), {});
    context->outputBuffers.assign(static_cast<std::size_t>(layout.outputChannels), {});
    // One pointer more than there are channels: 2 channels give 3 entries, the last staying null.
    // It also gives a field a non-null array when there are no channels.
    context->inputPointers.assign(context->inputBuffers.size() + 1, nullptr);
    context->outputPointers.assign(context->outputBuffers.size() + 1, nullptr);
    context->sampleRate = layout.sampleRate;

    // Storage first: the slots point into vectors that must not move afterwards.
    for (const auto& field : component.fields)
    {
        if (field.kind == FieldKind::DataInPort)
        {
            if (field.size > kMaxPacketSize)
                return Status::failure("data-in port " + std::to_string(field.index) + " asks for " +
                                       std::to_string(field.size) + "-byte packets");
            context->ports.push_back(
                {field.index, field.size, std::vector<uint64_t>(wordsFor(field.size), 0)});
        }
        else if (field.kind == FieldKind::PrivateData)
        {
            if (field.size > kMaxPrivateDataSize)
                return Status::failure("private data " + std::to_string(field.index) + " asks for " +
                                       std::to_string(field.size) + " bytes");
            context->blocks.push_back(
                {field.index, field.size, std::vector<uint64_t>(wordsFor(field.size), 0)});
        }
        else if (field.kind == FieldKind::MidiNode && layout.midiNode && !context->node)
            context->node = std::make_unique<MidiNode>(static_cast<uint32_t>(field.index));
    }

    // Ports and blocks were appended in field order, so walking the fields in the same order pairs
    // the nth data-in field with ports[n], and likewise for blocks. Both passes must select the
    // same kinds, or the counters drift.
    std::size_t port = 0, block = 0;
    for (const auto& field : component.fields)
    {
        void*& slot = context->slots[static_cast<std::size_t>(field.index)];
        switch (field.kind)
        {
        case FieldKind::AudioIn:
            slot = context->inputPointers.data();
            break;
        case FieldKind::AudioOut:
            slot = context->outputPointers.data();
            break;
        case FieldKind::AudioBufferLength:
            // This points into the context object itself, which is on the heap; moving the
            // unique_ptr out does not move it.
            slot = &context->bufferLength;
            break;
        case FieldKind::SampleRate:
            slot = &context->sampleRate;
            break;
        case FieldKind::DataInPort:
            slot = context->ports[port++].storage.data();
            break;
        case FieldKind::PrivateData:
            slot = context->blocks[block++].storage.data();
            break;
        case FieldKind::MidiNode:
            // The cast picks the interface's address before it becomes a void pointer. Without a
            // node it yields null.
            slot = static_cast<AAX_IMIDINode*>(context->node.get());
            break;
        default:
            break;
        }
    }
    out = std::move(context);
    return Status::ok();
}

void RenderContext::prepare(int32_t samples)
{
    // A negative count would become a huge size once unsigned, so buffers are sized from 0
    // instead.
    const auto length = static_cast<std::size_t>(std::max(samples, 0));
    for (std::size_t c = 0; c < inputBuffers.size(); ++c)
    {
        // Growing may reallocate, so the channel pointer is fetched again afterwards. The pointer
        // arrays keep their size, and the slots that lead to them stay valid.
        inputBuffers[c].resize(length);
        inputPointers[c] = inputBuffers[c].data();
    }
    for (std::size_t c = 0; c < outputBuffers.size(); ++c)
    {
        outputBuffers[c].resize(length);
        outputPointers[c] = outputBuffers[c].data();
    }
    bufferLength = samples;
}

RenderContext::Port* RenderContext::findPort(int32_t fieldIndex)
{
    for (auto& port : ports)
        if (port.fieldIndex == fieldIndex)
            return &port;
    return nullptr;
}

const RenderContext::Port* RenderContext::findPort(int32_t fieldIndex) const
{
    for (const auto& port : ports)
        if (port.fieldIndex == fieldIndex)
            return &port;
    return nullptr;
}

std::vector<uint8_t> RenderContext::portBytes(int32_t fieldIndex) const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const Port* port = findPort(fieldIndex);
    if (port == nullptr)
        return {};
    // Only the registered size is copied, without the rounding: a 5-byte packet is stored in 8
    // bytes and returned as 5. An unknown port gives an empty result.
    const auto* bytes = reinterpret_cast<const uint8_t*>(port->storage.data());
    return std::vector<uint8_t>(bytes, bytes + port->packetSize);
}

acfRESULT RenderContext::deliverPacket(uint32_t fieldIndex, const void* payload, uint32_t size)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The range is checked while the index is still unsigned, since a value above the int32 range
    // could turn negative in the cast.
    Port* port = fieldIndex <= static_cast<uint32_t>(kMaxFieldIndex)
                     ? findPort(static_cast<int32_t>(fieldIndex))
                     : nullptr;
    if (port == nullptr || size > port->packetSize)
        return kResultInvalidArgument;
    auto* bytes = reinterpret_cast<uint8_t*>(port->storage.data());
    // Clearing first keeps an earlier packet from showing through: 4 bytes posted to a 12-byte
    // port leave bytes 4 to 11 at zero.
    std::memset(bytes, 0, port->packetSize);
    // A size of 0 skips the copy, so the payload may then be null and the port is just cleared.
    if (size > 0)
        std::memcpy(bytes, payload, size);
    return ACF_OK;
}

} // namespace aaxhost
