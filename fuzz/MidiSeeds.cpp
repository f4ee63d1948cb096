// Writes the MIDI fuzzer's seeds into the folder given as the argument: blocks of notes and
// controllers as a sequencer plays them, timestamps at and past the block's edges, long and
// empty messages, in each layout.
#include "FuzzSupport.h"
#include "SeedFolder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The length field is written as given, independently of how many bytes the packet holds, so the
// two may disagree on purpose.
struct Packet
{
    uint32_t timestamp;
    uint32_t length;
    std::vector<uint8_t> bytes;
};

struct Block
{
    int length;
    uint8_t bypass;
    std::vector<Packet> packets;
};

// The block count is stored minus one because the fuzzer reads 1 + byte % 6: two blocks are stored
// as 1, while seven would come back as one. The list must not be empty.
fuzzsupport::ByteWriter input(uint8_t layout, const std::vector<Block>& blocks)
{
    fuzzsupport::ByteWriter out;
    out.u8(layout).u8(static_cast<uint8_t>(blocks.size() - 1));
    for (const Block& block : blocks)
    {
        // These lower bounds must match the fuzzer's own ranges, 1 to 4096 for the length and 0 to
        // 256 for the packet count.
        out.range(1, block.length).u8(block.bypass).range(0, static_cast<int>(block.packets.size()));
        for (const Packet& packet : block.packets)
        {
            out.u32(packet.timestamp).u32(packet.length);
            for (std::size_t i = 0; i < 4; ++i)
                out.u8(i < packet.bytes.size() ? packet.bytes[i] : 0);
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = fuzzsupport::seedFolder(argc, argv);
    const Packet noteOn{0, 3, {0x90, 60, 100}};
    const Packet noteOff{256, 3, {0x80, 60, 0}};
    const Packet controller{100, 3, {0xB0, 7, 64}};
    const Packet pressure{5000, 2, {0xD0, 9}};
    // This timestamp is one past INT32_MAX, so it turns negative if taken as a signed 32-bit
    // number.
    const Packet late{0x80000000u, 3, {0x90, 1, 2}};
    const Packet tooLong{100, 9, {0xB0, 7, 64, 1}};
    const Packet empty{7, 0, {0x90, 60, 100}};
    const Packet clock{0, 1, {0xF8}};
    const Packet sysex{3, 4, {0xF0, 0x7E, 0x01, 0xF7}};

    std::vector<Packet> many;
    // The timestamps stay below 600 but arrive out of order: packet 16 is at 592 and packet 17 at
    // 29.
    for (uint32_t i = 0; i < 200; ++i)
        many.push_back(
            {(i * 37) % 600, 3, {static_cast<uint8_t>(0x90 | (i % 16)), static_cast<uint8_t>(i % 128), 90}});

    bool ok = true;
    for (uint8_t layout = 0; layout < 3; ++layout)
    {
        const std::string prefix = folder + "/layout" + std::to_string(layout) + "-";
        // Saving comes before && ok, so one failed file does not stop the later ones.
        ok = input(layout, {{512, 0, {noteOn, controller, noteOff}}, {512, 0, {}}, {1024, 0, {noteOn}}})
                 .save(prefix + "notes") &&
             ok;
        ok = input(layout, {{512, 0, {late, tooLong, pressure}}}).save(prefix + "edges") && ok;
        ok =
            input(layout, {{64, 0, {empty, clock, sysex}}, {1, 0, {noteOn, noteOff}}}).save(prefix + "odd") &&
            ok;
        // Bit 0 switches the bypass and bit 1 gives its state: 3 turns it on, 1 turns it off.
        ok = input(layout, {{480, 3, {noteOn}}, {480, 1, {noteOff}}}).save(prefix + "bypass") && ok;
        ok = input(layout, {{600, 0, many}, {4096, 0, many}}).save(prefix + "many") && ok;
    }
    return ok ? 0 : 1;
}
