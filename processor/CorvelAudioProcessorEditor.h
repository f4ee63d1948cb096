// The processor's JUCE editor: an empty 400 x 300 component. The system shows the core's own
// editor instead and never creates this one.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class CorvelAudioProcessor;

class CorvelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit CorvelAudioProcessorEditor(CorvelAudioProcessor& processor);

private:
    CorvelAudioProcessor& processor;
};
