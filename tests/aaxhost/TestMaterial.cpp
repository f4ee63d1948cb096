/*
 * Builds a one-track MIDI file in memory and measures a PNG through cairo.
 */
#include "TestMaterial.h"

#include <cairo.h>

std::vector<uint8_t> midiFileBytes(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& events)
{
    std::vector<uint8_t> track;
    uint32_t last = 0;
    for (const auto& [tick, bytes] : events)
    {
        std::vector<uint8_t> delta;
        // Splits the delta into 7-bit groups, last group first, each put in front; every byte but
        // the final one carries 0x80. For 480, 0x60 goes in, then 3 becomes 0x83, giving 83 60. A
        // delta of 0 still yields one byte.
        for (uint32_t rest = tick - last;; rest >>= 7)
        {
            delta.insert(delta.begin(), static_cast<uint8_t>((rest & 0x7F) | (delta.empty() ? 0 : 0x80)));
            if (rest < 0x80)
                break;
        }
        last = tick;
        track.insert(track.end(), delta.begin(), delta.end());
        track.insert(track.end(), bytes.begin(), bytes.end());
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, kMidiTicksPerQuarter >> 8, kMidiTicksPerQuarter & 0xFF,
        'M', 'T', 'r', 'k'};
    // The length is big-endian and counts the end-of-track event appended above.
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<uint8_t>(track.size() >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

int pngHeight(const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns an error surface, not null, so it can be queried and destroyed
    // alike.
    const int height =
        cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS ? cairo_image_surface_get_height(surface) : -1;
    cairo_surface_destroy(surface);
    return height;
}
