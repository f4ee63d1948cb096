// Lays out host-call fuzzer inputs (HostCallSequence.h) operation by operation, for the seed
// writers: each call writes one operation and its arguments the way the sequence reads them.
#pragma once

#include "FuzzSupport.h"
#include "HostCallSequence.h"
#include "host/Chunk.h"

#include <string>
#include <vector>

namespace hostcalls
{

// Calls chain, since they return the writer itself. Field order, widths and low bounds must match
// what Sequence reads, so a change on either side needs the same change on the other.
class Writer
{
public:
    explicit Writer(uint8_t layout) { out.u8(layout); }

    Writer& op(Operation operation)
    {
        out.u8(operation);
        return *this;
    }
    Writer& setValue(uint8_t parameter, double value)
    {
        // The qualifier is needed because the method hides the enumerator of the same name.
        op(hostcalls::setValue);
        out.u8(parameter).u16(normalized(value));
        return *this;
    }
    Writer& getValue(uint8_t parameter)
    {
        op(hostcalls::getValue);
        // A range is stored as its distance from the low bound: 16 above -1 becomes 17.
        out.u8(parameter).range(-1, 16);
        return *this;
    }
    Writer& valueToText(uint8_t parameter, double value)
    {
        op(hostcalls::valueToText);
        out.u8(parameter).u16(normalized(value)).range(-1, 31);
        return *this;
    }
    Writer& textToValue(uint8_t parameter, const std::string& text)
    {
        op(hostcalls::textToValue);
        out.u8(parameter).bytes(std::vector<uint8_t>(text.begin(), text.end()));
        return *this;
    }
    Writer& describe(uint8_t parameter, int index)
    {
        op(describeParameter);
        // The sequence subtracts 0.5, so 0.6 arrives as a relative change of about 0.1.
        out.u8(parameter).range(-2, index).range(-1, 31).u16(normalized(0.6));
        return *this;
    }
    Writer& save(int index)
    {
        op(saveChunk);
        // The chunk choice is read even when an index is given, so its byte must be present.
        out.range(-1, index).u8(kControlsChunk);
        return *this;
    }
    Writer& restore(const aaxhost::Chunk& chunk, Operation how = setChunk)
    {
        op(how);
        // The reader takes the byte count modulo 4097, so up to 4096 bytes come back whole.
        out.u8(kInputChunkID)
            .u32(chunk.id())
            .u32(static_cast<uint32_t>(chunk.record()->fSize))
            .bytes(chunk.data());
        return *this;
    }
    Writer& render(int length)
    {
        op(hostcalls::render);
        out.range(1, length);
        return *this;
    }
    Writer& editor(uint8_t modeOrSelector, Operation which)
    {
        op(which);
        out.u8(modeOrSelector);
        return *this;
    }
    Writer& coreCall(uint8_t choice, int index, int value, double amount)
    {
        op(coreCallsHost);
        // The closing zero is the count of an empty text.
        out.u8(choice).range(-2, index).range(-1, value).u16(normalized(amount)).u16(0);
        return *this;
    }
    Writer& notify(uint32_t type)
    {
        op(notification);
        out.u32(type).bytes({1, 0, 0, 0});
        return *this;
    }

    // Public so that a seed can append arguments by hand.
    fuzzsupport::ByteWriter out;

private:
    static uint16_t normalized(double value)
    {
        // Inverts ByteReader::normalized, rounding to the nearest step: 0.25 becomes 21845 and
        // reads back as 0.25. The value must lie within -0.25 to 1.25 to fit 16 bits.
        return static_cast<uint16_t>((value + 0.25) / 1.5 * 65535.0 + 0.5);
    }
};

} // namespace hostcalls
