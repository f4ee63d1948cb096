/*
 * Renders the tremolo one block at a time. Restarts are queued by restartAt, then process sets the
 * block's oscillator speed, phase and smoothing targets, renders each sample and empties the
 * queue. The oscillator, smoothers and level limiters carry their state from block to block, so a
 * block continues where the last one ended. The sample rate must be set before rendering, since
 * the speed and all smoothing times derive from it.
 */
#include "TremoloProcessor.h"

#include <algorithm>

namespace demo
{
namespace
{

constexpr double kSmoothingSeconds = 0.01;
// At 44100 Hz a full swing is spread over about 88 samples.
constexpr double kLevelSwingSeconds = 0.002;
constexpr double kMinTempo = 1.0;
constexpr double kMaxTempo = 999.0;

} // namespace

void TremoloProcessor::setSampleRate(double sampleRate)
{
    // Must be positive, as times and speeds are computed from it. The oscillator picks up the new
    // rate at the next block.
    sampleRate_ = sampleRate;
    depth_.setTimeConstant(kSmoothingSeconds, sampleRate);
    mix_.setTimeConstant(kSmoothingSeconds, sampleRate);
    gain_.setTimeConstant(kSmoothingSeconds, sampleRate);
    levelLeft_.setSwingTime(kLevelSwingSeconds, sampleRate);
    levelRight_.setSwingTime(kLevelSwingSeconds, sampleRate);
}

void TremoloProcessor::reset(const ModulationSettings& settings)
{
    lfo_.restart();
    levelLeft_.reset();
    levelRight_.reset();
    depth_.reset(static_cast<float>(settings.depth));
    mix_.reset(static_cast<float>(settings.mix));
    gain_.reset(static_cast<float>(settings.outputGain));
    restartCount_ = 0;
    // Forgetting the lock makes the next synced block under a playing transport count as a fresh
    // start on the host's grid. The last tempo is kept.
    locked_ = false;
    anchorPpq_ = 0.0;
}

void TremoloProcessor::restartAt(int sampleOffset)
{
    sampleOffset = std::max(sampleOffset, 0);
    // The list has a fixed size so that nothing is allocated. It is sorted, so its last slot holds
    // the latest restart: with 100 there, a new 300 replaces it and a new 50 is dropped.
    if (restartCount_ == kMaxRestartsPerBlock)
    {
        // A full list keeps its latest restart.
        restarts_[restartCount_ - 1] = std::max(restarts_[restartCount_ - 1], sampleOffset);
        return;
    }
    // Kept in order: events normally arrive sorted, so this loop rarely moves anything.
    int position = restartCount_++;
    // Sorted order matters because render looks only at the next entry; an early offset behind a
    // later one would be played late.
    while (position > 0 && restarts_[position - 1] > sampleOffset)
    {
        restarts_[position] = restarts_[position - 1];
        --position;
    }
    restarts_[position] = sampleOffset;
}

void TremoloProcessor::beginBlock(const ModulationSettings& settings, const TransportState* transport)
{
    // A missing or out-of-range tempo leaves the previous one in use, so the synced speed below
    // stays finite and above zero.
    if (transport != nullptr && transport->tempoValid && transport->tempo >= kMinTempo &&
        transport->tempo <= kMaxTempo)
        tempo_ = transport->tempo;

    // At 120 BPM with 1/8, 120 / 60 / 0.5 gives 4 Hz.
    const double hz = settings.sync ? tempo_ / 60.0 / settings.beatsPerCycle : settings.rateHz;
    lfo_.setFrequency(hz, sampleRate_);

    const bool lock = settings.sync && transport != nullptr && transport->playing && transport->ppqValid;
    if (lock)
    {
        // The anchor is cleared only on entering the lock. While locked it persists, so a note's
        // restart holds in later blocks.
        if (!locked_)
            anchorPpq_ = 0.0; // transport started or sync switched on: back on the host's grid
        blockPpq_ = transport->ppq;
        // Taken anew from the host's position each block, so drift cannot build up and jumps are
        // followed. Position 10.25 with anchor 0 and one beat per cycle gives phase 0.25; a
        // position before the anchor wraps too.
        lfo_.setPhase((blockPpq_ - anchorPpq_) / settings.beatsPerCycle);
    }
    locked_ = lock;

    depth_.setTarget(static_cast<float>(settings.depth));
    mix_.setTarget(static_cast<float>(settings.mix));
    gain_.setTarget(static_cast<float>(settings.outputGain));
}

void TremoloProcessor::restart(int sample)
{
    lfo_.restart();
    // Without moving the anchor, the next block would compute its phase from the old one and undo
    // the restart. At 120 BPM and 44100 Hz, sample 11025 lies 0.5 quarter notes after the block's
    // start.
    if (locked_)
        anchorPpq_ = blockPpq_ + sample * (tempo_ / 60.0) / sampleRate_;
}

void TremoloProcessor::process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                               int frames, const ModulationSettings& settings,
                               const TransportState* transport, bool accumulate)
{
    if (frames > 0)
    {
        beginBlock(settings, transport);
        if (accumulate)
            render<true>(inLeft, inRight, outLeft, outRight, frames, settings);
        else
            render<false>(inLeft, inRight, outLeft, outRight, frames, settings);
    }
    // Offsets count from the start of one block, so they are dropped even when it had no frames.
    restartCount_ = 0;
}

template <bool accumulate>
void TremoloProcessor::render(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                              int frames, const ModulationSettings& settings)
{
    const double offset = settings.stereoOffset;
    int nextRestart = 0;
    for (int i = 0; i < frames; ++i)
    {
        // Restarts past the block's end happen on its last sample.
        while (nextRestart < restartCount_ && (restarts_[nextRestart] <= i || i == frames - 1))
        {
            // Runs before the phase is read, so this very sample sounds at phase 0.
            restart(i);
            ++nextRestart;
        }

        const float depth = depth_.next();
        const float mix = mix_.next();
        const float gain = gain_.next();
        const double phase = lfo_.phase();
        double rightPhase = phase + offset;
        // One subtraction is enough: the phase is below 1 and the offset at most 0.5, so 0.8 + 0.5
        // becomes 0.3.
        if (rightPhase >= 1.0)
            rightPhase -= 1.0;
        // The limiter works on the level, ahead of depth and gain, so square edges are softened
        // alike at any depth.
        const float left = levelLeft_.next(shapeLevel(settings.shape, phase));
        const float right = levelRight_.next(shapeLevel(settings.shape, rightPhase));
        const float amount = depth * mix;
        // Equals blending the dry signal with the modulated one by mix. With depth 0.8 and mix 0.5
        // the amount is 0.4, so level 0 leaves 0.6 of the output gain and level 1 leaves all of
        // it.
        const float gainLeft = (1.0f - amount * (1.0f - left)) * gain;
        const float gainRight = (1.0f - amount * (1.0f - right)) * gain;

        // Both inputs are read before either output is written: they may be the same buffers.
        const float inL = inLeft[i];
        const float inR = inRight[i];
        if constexpr (accumulate)
        {
            outLeft[i] += inL * gainLeft;
            outRight[i] += inR * gainRight;
        }
        else
        {
            outLeft[i] = inL * gainLeft;
            outRight[i] = inR * gainRight;
        }
        lfo_.advance();
    }
}

} // namespace demo
