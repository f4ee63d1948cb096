// What the render's plot draws, gathered while the audio streams past, in memory that does not
// grow with the audio's length: per stretch of frames the lowest and highest sample of each input
// and output channel, and per stretch of 5 ms windows the lowest and highest gain (output RMS over
// input RMS) of each output channel. A stretch starts as one frame (one window); when there are
// more stretches than kStretches, neighbours are merged in pairs, so a stretch is never coarser
// than half a pixel column of the plot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace aaxtool
{

constexpr std::size_t kStretches = 4096;

// Lowest and highest value per stretch of a sequence; NaN and Inf are left out (a stretch of them
// alone has low > high).
class RangeTrack
{
public:
    void add(double value);
    // `count` samples, one item each: as add() one by one, a stretch at a time.
    void addSamples(const float* samples, std::size_t count);
    void addEmpty(); // an item that has no value (a window without a gain)
    int64_t items() const { return count; }
    int64_t itemsPerStretch() const { return width; }
    const std::vector<float>& lows() const { return low; }
    const std::vector<float>& highs() const { return high; }
    // Lowest and highest value of items [begin, end); low > high when none has one.
    void range(int64_t begin, int64_t end, double& lowest, double& highest) const;

private:
    // The stretch the next item falls in, opened (and the stretches merged) where need be.
    std::size_t stretchOfNext();
    void place(float lowValue, float highValue);

    int64_t width = 1;
    int64_t count = 0;
    std::vector<float> low, high;
};

// The gain of one output channel in windows of `window` frames: the input reaches it ahead of the
// output (by the latency dropped from the output), so windows wait for their output.
class GainTrack
{
public:
    explicit GainTrack(std::size_t window) : window(window) {}
    void addInput(const float* samples, std::size_t count);
    void addOutput(const float* samples, std::size_t count);
    const RangeTrack& gains() const { return track; }

private:
    std::size_t window;
    double inSum = 0.0, outSum = 0.0;
    std::size_t inFill = 0, outFill = 0;
    std::deque<double> pendingInputRms;
    RangeTrack track;
};

class PlotSketch
{
public:
    PlotSketch(int sampleRate, std::size_t inputChannels, std::size_t outputChannels);
    // The plug-in's inputs over the output's time span, in order, from frame 0.
    void addInput(const std::vector<std::vector<float>>& channels, std::size_t offset, std::size_t count);
    // The output, in order, from frame 0; after the input of the same frames.
    void addOutput(const std::vector<std::vector<float>>& channels, std::size_t offset, std::size_t count);

    int sampleRate() const { return rate; }
    const std::vector<RangeTrack>& inputs() const { return inputTracks; }
    const std::vector<RangeTrack>& outputs() const { return outputTracks; }
    const std::vector<GainTrack>& gains() const { return gainTracks; }
    std::size_t inputChannelOf(std::size_t outputChannel) const;

private:
    int rate;
    std::vector<RangeTrack> inputTracks, outputTracks;
    std::vector<GainTrack> gainTracks;
};

} // namespace aaxtool
