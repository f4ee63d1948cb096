#include "aaxhost/audio/AudioLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace aaxtool
{

void LevelMeter::add(const std::vector<std::vector<float>>& channels, std::size_t offset, std::size_t count,
                     int64_t firstFrame)
{
    // Frame by frame, so that the first NaN or Inf found is the earliest (then the lowest channel).
    for (std::size_t frame = offset; frame < offset + count; ++frame)
        for (std::size_t c = 0; c < channels.size(); ++c)
        {
            const float sample = channels[c][frame];
            if (!std::isfinite(sample))
            {
                if (sofar.nonFinite++ == 0)
                    sofar.firstNonFinite =
                        SamplePlace{c, static_cast<std::size_t>(firstFrame) + (frame - offset), sample};
                continue;
            }
            const double magnitude = std::fabs(static_cast<double>(sample));
            sofar.peak = std::max(sofar.peak, magnitude);
            sofar.aboveFullScale += magnitude > 1.0 ? 1 : 0;
            sum += magnitude * magnitude;
            ++sofar.finite;
        }
}

AudioLevels LevelMeter::levels() const
{
    AudioLevels levels = sofar;
    levels.rms = levels.finite > 0 ? std::sqrt(sum / static_cast<double>(levels.finite)) : 0.0;
    return levels;
}

std::optional<SamplePlace> firstSample(const Audio& audio, const std::function<bool(float)>& test)
{
    for (std::size_t frame = 0; frame < audio.frames(); ++frame)
        for (std::size_t c = 0; c < audio.channels.size(); ++c)
        {
            const float sample = audio.channels[c][frame];
            if (test(sample))
                return SamplePlace{c, frame, sample};
        }
    return std::nullopt;
}

std::string floatText(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0.0f ? "+Inf" : "-Inf";
    if (std::fpclassify(value) == FP_SUBNORMAL)
        return "a denormal";
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

std::string describeSample(const SamplePlace& place, int sampleRate)
{
    char time[32];
    std::snprintf(time, sizeof(time), "%.3f s", static_cast<double>(place.frame) / sampleRate);
    return floatText(place.value) + " at channel " + std::to_string(place.channel + 1) + ", frame " +
           std::to_string(place.frame) + " (" + time + ")";
}

std::string dbfsText(double value)
{
    if (!(value > 0.0))
        return "-inf dBFS";
    char text[32];
    const double decibels = 20.0 * std::log10(value);
    std::snprintf(text, sizeof(text), decibels > 0.0 ? "%+.2f dBFS" : "%.2f dBFS", decibels);
    return text;
}

} // namespace aaxtool
