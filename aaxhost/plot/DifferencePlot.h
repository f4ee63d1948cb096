// A PNG of two renders and their difference (A − B), drawn with cairo: a panel each, in colours a
// legend names, to dB scales (the difference to one of its own), over ticks in seconds. The waveforms are
// kept as the minimum and maximum of each stretch of frames, and stretches double in length as the file goes
// on, so a plot of an hour takes no more memory than one of a second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aaxtool
{

class DifferenceSketch
{
public:
    explicit DifferenceSketch(std::size_t channels);

    // `frames` frames of both files, interleaved, that follow the frames added before.
    void add(const float* a, const float* b, std::size_t frames);

    struct Range
    {
        float low = 0.0f, high = 0.0f;
        bool empty = true; // no finite sample in the stretch
        void add(float value);
        void merge(const Range& other);
    };
    // [series][channel][stretch]; series 0 is A, 1 is B, 2 the difference.
    const std::vector<std::vector<std::vector<Range>>>& stretches() const { return series; }

private:
    void halve();

    std::size_t channelCount;
    std::uint64_t stretchFrames = 1;
    std::uint64_t filled = 0; // frames in the last stretch
    std::vector<std::vector<std::vector<Range>>> series;
};

// Writes `path` directly; callers write through an OutputFile. `peak` scales the difference panel
// (its linear peak; 0 draws a flat line).
void writeDifferencePlot(const std::string& path, const DifferenceSketch& sketch, const std::string& title,
                         const std::string& labelA, const std::string& labelB, double peak, double seconds);

} // namespace aaxtool
