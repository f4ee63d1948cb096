/*
 * Turns a frame into seconds, asks the tempo map for the song position there, and writes that
 * position into the host's transport in ticks. The transport's own ticksPerQuarter is read and
 * never set here, so it must hold its value before the call.
 */
#include "aaxhost/render/SongTransport.h"

#include <cmath>

namespace aaxtool
{

void placeTransport(aaxhost::TransportState& transport, const TempoMap& map, int64_t frame, int sampleRate)
{
    const SongPosition position = map.at(static_cast<double>(frame) / sampleRate);
    const double ticksPerQuarter = transport.ticksPerQuarter;
    transport.playing = true;
    transport.tempo = position.bpm;
    transport.meterNumerator = position.numerator;
    transport.meterDenominator = position.denominator;
    transport.samplePosition = frame;
    transport.tickPosition = std::llround(position.quarters * ticksPerQuarter);
    transport.bars = position.bar;
    transport.beats = position.beat;
    transport.displayTicks = std::llround(position.quartersIntoBeat * ticksPerQuarter);
    // The beat is the meter's denominator: at 960000 ticks per quarter, 6/8 gives 480000.
    transport.ticksPerBeat =
        static_cast<uint32_t>(std::llround(ticksPerQuarter * 4.0 / position.denominator));
}

} // namespace aaxtool
