/*
 * Measures the peak, RMS and non-finite samples of audio held in memory, and words samples and
 * levels as text. measureLevels goes through the samples once and calls firstSample only when it
 * met a NaN or infinity; describeSample builds on floatText.
 */
#include "AudioLevels.h"

#include <cmath>
#include <cstdio>

namespace aaxtool
{

AudioLevels measureLevels(const Audio& audio)
{
    AudioLevels levels;
    double sum = 0.0;
    for (const auto& channel : audio.channels)
        for (float sample : channel)
        {
            if (!std::isfinite(sample))
            {
                ++levels.nonFinite;
                continue;
            }
            const double magnitude = std::fabs(static_cast<double>(sample));
            levels.peak = std::max(levels.peak, magnitude);
            levels.aboveFullScale += magnitude > 1.0 ? 1 : 0;
            sum += magnitude * magnitude;
            ++levels.finite;
        }
    // Non-finite samples count on neither side of the mean: 0.6, NaN, 0.8 gives sqrt((0.36 + 0.64)
    // / 2) = 0.707.
    levels.rms = levels.finite > 0 ? std::sqrt(sum / static_cast<double>(levels.finite)) : 0.0;
    // The loop above goes channel by channel, so the first non-finite sample it meets need not be
    // the earliest in time; firstSample searches frame by frame.
    if (levels.nonFinite > 0)
        levels.firstNonFinite = firstSample(audio, [](float sample) { return !std::isfinite(sample); });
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
    // Nine significant digits are enough to tell any two floats apart.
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
    // Written as a negation so that NaN is caught along with zero and negatives, before log10.
    if (!(value > 0.0))
        return "-inf dBFS";
    char text[32];
    const double decibels = 20.0 * std::log10(value);
    // 2.0 gives +6.02 dBFS, 1.0 gives 0.00 dBFS and 0.5 gives -6.02 dBFS.
    std::snprintf(text, sizeof(text), decibels > 0.0 ? "%+.2f dBFS" : "%.2f dBFS", decibels);
    return text;
}

} // namespace aaxtool
