#include "JuceBridge.h"

namespace jucebridge
{

Transport readTransport(juce::AudioPlayHead* playHead)
{
    Transport transport;
    if (playHead == nullptr)
        return transport;
    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return transport;
    transport.bpm = position->getBpm().orFallback(transport.bpm);
    transport.ppqPosition = position->getPpqPosition().orFallback(transport.ppqPosition);
    transport.isPlaying = position->getIsPlaying();
    return transport;
}

juce::AudioPlayHead::PositionInfo toPositionInfo(const juce::AudioPlayHead::CurrentPositionInfo& info)
{
    juce::AudioPlayHead::PositionInfo position;
    position.setBpm(info.bpm);
    position.setTimeSignature(
        juce::AudioPlayHead::TimeSignature{info.timeSigNumerator, info.timeSigDenominator});
    position.setTimeInSamples(info.timeInSamples);
    position.setTimeInSeconds(info.timeInSeconds);
    position.setEditOriginTime(info.editOriginTime);
    position.setPpqPosition(info.ppqPosition);
    position.setPpqPositionOfLastBarStart(info.ppqPositionOfLastBarStart);
    if (info.frameRate != juce::AudioPlayHead::fpsUnknown)
        position.setFrameRate(juce::AudioPlayHead::FrameRate(info.frameRate));
    position.setIsPlaying(info.isPlaying);
    position.setIsRecording(info.isRecording);
    position.setIsLooping(info.isLooping);
    position.setLoopPoints(juce::AudioPlayHead::LoopPoints{info.ppqLoopStart, info.ppqLoopEnd});
    return position;
}

void setSpeakerArrangement(juce::AudioProcessor&, const char*, const char*) {}

} // namespace jucebridge
