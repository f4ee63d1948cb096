// Holds JUCE's GUI scope: JUCE keeps a process-wide count of its users; the first one starts JUCE
// (making its thread JUCE's message thread) and the last one shuts it down. Used on the host's
// main thread only.
#pragma once

#include <juce_events/juce_events.h>

namespace AAXClasses
{

class JuceGuiScope
{
public:
    JuceGuiScope() = default;
    JuceGuiScope(const JuceGuiScope&) = delete;
    JuceGuiScope& operator=(const JuceGuiScope&) = delete;

private:
    juce::ScopedJuceInitialiser_GUI initialiser;
};

} // namespace AAXClasses
