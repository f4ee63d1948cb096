// The host transport of a block, playing at the song's position.
#pragma once

#include "aaxhost/render/TempoMap.h"
#include "host/Transport.h"

#include <cstdint>

namespace aaxtool
{

// Sets `transport` playing at `frame` (at `sampleRate`) where `map` stands there: tempo, meter,
// sample and tick position (960000 ticks per quarter note), bar and beat.
void placeTransport(aaxhost::TransportState& transport, const TempoMap& map, int64_t frame, int sampleRate);

} // namespace aaxtool
