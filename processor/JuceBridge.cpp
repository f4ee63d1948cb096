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

void setSpeakerArrangement(juce::AudioProcessor&, const char*, const char*) {}

} // namespace jucebridge
