// The signal path: a stereo tremolo / auto-pan. Each channel's gain follows the oscillator's level
// (the right channel read at the stereo phase offset), scaled by depth and mix and by the output
// level. Works sample by sample, in place, without allocating.
#pragma once

#include "Lfo.h"
#include "SlewLimiter.h"
#include "Smoother.h"

#include <array>

namespace demo
{

// The parameter values of one block, in plain units.
struct ModulationSettings
{
    double rateHz = 2.0;
    double depth = 0.5;
    Shape shape = Shape::sine;
    double stereoOffset = 0.0; // in cycles, 0 .. 0.5
    bool sync = false;
    double beatsPerCycle = 1.0;
    double mix = 1.0;
    double outputGain = 1.0;
};

// What the host tells of its transport at the start of a block.
struct TransportState
{
    bool tempoValid = false;
    double tempo = 120.0;
    bool playing = false;
    bool ppqValid = false;
    double ppq = 0.0;
};

class TremoloProcessor
{
public:
    static constexpr int kMaxRestartsPerBlock = 64;

    void setSampleRate(double sampleRate);
    // Starts over: phase 0, every smoothed value at its target.
    void reset(const ModulationSettings& settings);
    // A note-on restarts the phase at this sample of the next block.
    void restartAt(int sampleOffset);

    // `transport` is null when the host gives none; the oscillator then runs free.
    void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames,
                 const ModulationSettings& settings, const TransportState* transport, bool accumulate);

private:
    void beginBlock(const ModulationSettings& settings, const TransportState* transport);
    void restart(int sample);
    template <bool accumulate>
    void render(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames,
                const ModulationSettings& settings);

    double sampleRate_ = 44100.0;
    Lfo lfo_;
    SlewLimiter levelLeft_;
    SlewLimiter levelRight_;
    Smoother depth_;
    Smoother mix_;
    Smoother gain_;
    std::array<int, kMaxRestartsPerBlock> restarts_{};
    int restartCount_ = 0;

    // Tempo sync: the phase follows (ppq - anchor) / beatsPerCycle while locked to a playing
    // transport; a note-on moves the anchor to the note's position.
    double tempo_ = 120.0;
    bool locked_ = false;
    double blockPpq_ = 0.0;
    double anchorPpq_ = 0.0;
};

} // namespace demo
