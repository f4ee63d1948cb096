// Files the tool's tests make or read besides audio: a standard MIDI file from its events, and a
// PNG's height.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint32_t kMidiTicksPerQuarter = 480;

// A format-0 file of 480 ticks per quarter note from (tick, event bytes) pairs in time order.
std::vector<uint8_t> midiFileBytes(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& events);

// The height of a PNG file in pixels, -1 when it cannot be read.
int pngHeight(const std::string& path);
