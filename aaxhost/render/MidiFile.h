// Standard MIDI files (formats 0 and 1): the channel messages of every track, merged in time
// order and placed in seconds by the file's own tempo map (120 BPM until it sets one), and that
// map with the file's meters for the transport. Written here because Debian's standard-MIDI-file
// libraries are unmaintained snapshots.
#pragma once

#include "aaxhost/render/TempoMap.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace aaxtool
{

struct MidiEvent
{
    double seconds = 0.0;
    std::array<uint8_t, 3> bytes{};
    uint32_t length = 0;
};

struct MidiSong
{
    std::vector<MidiEvent> events;
    TempoMap tempoMap;      // 120 BPM and 4/4 where the file sets nothing
    bool hasTempos = false; // the file has tempo events
    bool hasMeters = false; // the file has time signatures
};

// Fails (ToolError) when the file is missing or not a standard MIDI file it can read.
MidiSong readMidiSong(const std::string& path);

struct MidiNote
{
    double startBeats = 0.0;
    double lengthBeats = 0.5;
    uint8_t key = 60;
    uint8_t velocity = 100;
};

// A format-0 file at `tempo` BPM, 480 ticks per quarter note, channel 1.
std::vector<uint8_t> midiFileBytes(const std::vector<MidiNote>& notes, double tempo);

} // namespace aaxtool
