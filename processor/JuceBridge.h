// Every place where the system meets a JUCE 7 interface that JUCE marks as deprecated or has
// reshaped is gathered here (docs/juce.md lists them).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The processor addresses the core's parameters by index, with no parameter objects: JUCE 7 keeps
// that interface as overridable virtuals but marks it deprecated. These bracket its uses.
#define OMBRETTE_BEGIN_INDEX_PARAMETER_API                                                                   \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define OMBRETTE_END_INDEX_PARAMETER_API _Pragma("GCC diagnostic pop")

namespace jucebridge
{

// The three transport values the processor folds into the core's time record.
struct Transport
{
    double bpm = 120.0;
    double ppqPosition = 0.0;
    bool isPlaying = false;
};

// Reads the installed play head through JUCE 7's position query (getPosition). Fields the play head
// leaves unset keep the defaults of JUCE's older CurrentPositionInfo: 120 bpm, position 0, stopped.
// Inline: the block routine calls it once a block.
inline Transport readTransport(juce::AudioPlayHead* playHead)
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

// JUCE 7 derives a processor's speaker-arrangement texts from its bus layouts and has no setter
// for them; the processor follows its channel counts (setPlayConfigDetails), so the texts the
// host's stem formats name are not stored.
void setSpeakerArrangement(juce::AudioProcessor& processor, const char* inputArrangement,
                           const char* outputArrangement);

} // namespace jucebridge
