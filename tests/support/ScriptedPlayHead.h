// A play head whose answers a test sets field by field; unset fields stay unset in the position.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    std::optional<double> bpm;
    std::optional<double> ppqPosition;
    std::optional<bool> isPlaying;
    bool hasPosition = true; // false: the play head answers no position at all

    void set(double newBpm, double newPpqPosition, bool playing)
    {
        bpm = newBpm;
        ppqPosition = newPpqPosition;
        isPlaying = playing;
        hasPosition = true;
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo info;
        if (bpm)
            info.setBpm(*bpm);
        if (ppqPosition)
            info.setPpqPosition(*ppqPosition);
        if (isPlaying)
            info.setIsPlaying(*isPlaying);
        return info;
    }
};
