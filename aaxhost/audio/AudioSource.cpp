/*
 * Both sources hand out the frames after `position`, advance it by that number, and return 0 once
 * the end is reached. They write into the caller's vectors without resizing them.
 */
#include "aaxhost/audio/AudioSource.h"

#include <algorithm>

namespace aaxtool
{

std::size_t MemorySource::read(std::vector<std::vector<float>>& into, std::size_t count)
{
    // The audio is held by reference: shortened below `position` between calls, this unsigned
    // subtraction would wrap.
    const std::size_t taken = std::min(count, audio.frames() - position);
    for (std::size_t c = 0; c < audio.channels.size(); ++c)
    {
        const auto from = audio.channels[c].begin() + static_cast<std::ptrdiff_t>(position);
        std::copy(from, from + static_cast<std::ptrdiff_t>(taken), into[c].begin());
    }
    position += taken;
    return taken;
}

std::size_t SilenceSource::read(std::vector<std::vector<float>>& into, std::size_t count)
{
    // With length 1000, position 768 and count 512, this takes 232.
    const auto taken =
        static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(count), length - position));
    for (int c = 0; c < channelCount; ++c)
        std::fill(into[static_cast<std::size_t>(c)].begin(),
                  into[static_cast<std::size_t>(c)].begin() + static_cast<std::ptrdiff_t>(taken), 0.0f);
    position += static_cast<int64_t>(taken);
    return taken;
}

} // namespace aaxtool
