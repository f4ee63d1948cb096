/*
 * Builds the editor around a processor that must outlive it.
 */
#include "CorvelAudioProcessorEditor.h"

#include "CorvelAudioProcessor.h"

CorvelAudioProcessorEditor::CorvelAudioProcessorEditor(CorvelAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), processor(owner)
{
    // JUCE expects a size before construction ends.
    setSize(400, 300);
}
