// Limits how fast the modulation level may move. Square and ramp edges, shape changes, phase
// restarts and transport jumps all become short ramps instead of steps, so none of them clicks;
// a level that moves slower than the limit passes unchanged, bit for bit.
#pragma once

namespace demo
{

class SlewLimiter
{
public:
    // A full swing (0 to 1) takes at least `seconds`.
    void setSwingTime(double seconds, double sampleRate)
    {
        maxStep_ = static_cast<float>(1.0 / (seconds * sampleRate));
    }

    // The next level starts exactly at the target.
    void reset() { primed_ = false; }

    float next(float target)
    {
        if (!primed_)
        {
            primed_ = true;
            level_ = target;
            return level_;
        }
        const float difference = target - level_;
        if (difference > maxStep_)
            level_ += maxStep_;
        else if (difference < -maxStep_)
            level_ -= maxStep_;
        else
            level_ = target;
        return level_;
    }

private:
    float level_ = 1.0f;
    float maxStep_ = 1.0f;
    bool primed_ = false;
};

} // namespace demo
