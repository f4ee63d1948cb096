// Drives the plug-in's render callback with MIDI node packets: random packet counts, timestamps,
// lengths and bytes against random block lengths, in each layout, with the bypass switched now
// and then. The test core checks the event list it receives: no more events than packets, each
// inside the block, in time order, and the block length it is asked to process.
//
// Input: layout, block count, then per block its length, a bypass byte, the packet count and
// the packets (timestamp, length, four message bytes).
#include "FuzzSupport.h"
#include "PluginSession.h"

#include "core_host/VstOpcodes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

class EventCheck : public TestCoreScript
{
public:
    int32_t blockLength = 0;
    std::size_t packets = 0;

    void onCall(const TestCoreCall& call) override
    {
        if (call.kind == TestCoreCall::processReplacing && call.value != blockLength)
            __builtin_trap();
        if (call.kind != TestCoreCall::dispatcher || call.opcode != effProcessEvents)
            return;
        const auto* events = static_cast<const VstEvents*>(call.ptr);
        if (events == nullptr || events->numEvents < 0 ||
            static_cast<std::size_t>(events->numEvents) > packets)
            __builtin_trap();
        int32_t previous = 0;
        for (int i = 0; i < events->numEvents; ++i)
        {
            const auto* event = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
            if (event == nullptr || event->deltaFrames < previous || event->deltaFrames >= blockLength)
                __builtin_trap();
            previous = event->deltaFrames;
            sink = static_cast<char>(sink + event->midiData[0] + event->midiData[1] + event->midiData[2] +
                                     event->midiData[3]);
        }
    }

private:
    volatile char sink = 0;
};

EventCheck check;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::PluginSession::get().core->script = &check;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size)
{
    auto& session = fuzzsupport::PluginSession::get();
    fuzzsupport::ByteReader in(input, size);

    aaxhost::InstanceOptions options;
    options.component = in.u8() % session.components;
    aaxhost::Instance* instance = nullptr;
    if (const aaxhost::Status s = session.host.createInstance(instance, options); !s)
        fuzzsupport::setupFailed(s.message());
    if (const aaxhost::Status s = instance->initialize(); !s)
        fuzzsupport::setupFailed(s.message());

    const int blocks = 1 + in.u8() % 6;
    for (int block = 0; block < blocks; ++block)
    {
        const int32_t length = in.range(1, 4096);
        const uint8_t bypass = in.u8();
        if (bypass & 1)
            instance->effect()->SetParameterNormalizedValue("MasterBypassID", (bypass & 2) ? 1.0 : 0.0);
        std::vector<AAX_CMidiPacket> packets(static_cast<std::size_t>(in.range(0, 256)));
        for (auto& packet : packets)
        {
            packet.mTimestamp = in.u32();
            packet.mLength = in.u32();
            for (uint8_t& byte : packet.mData)
                byte = in.u8();
            packet.mReserved = 0;
        }
        check.blockLength = length;
        check.packets = packets.size();
        instance->setMidi(std::move(packets));
        instance->render(length);
    }
    session.host.destroyInstance(instance);
    return 0;
}
