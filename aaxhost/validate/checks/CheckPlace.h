// Where a check is while it renders (sample rate, layout, block size), kept in a file beside the
// check's answer, so that a check whose core crashes or hangs the child process is reported with
// the configuration it was in: the parent reads what the child last wrote.
#pragma once

#include <string>

namespace aaxtool
{

// The child's file; without one (a check run alone) places are not kept.
void keepPlacesIn(const std::string& path);
// "48000 Hz, stereo, blocks of 512"; written only when it changes.
void notePlace(const std::string& place);
// The parent's reading: the last place the child wrote, or empty.
std::string lastPlaceIn(const std::string& path);

} // namespace aaxtool
