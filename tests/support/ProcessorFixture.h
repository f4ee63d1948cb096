// A processor bound to the scripted test core, with a JUCE listener that records what the
// processor tells its listeners.
#pragma once

#include "TestCoreSession.h"
#include "processor/CorvelAudioProcessor.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct ListenerEvent
{
    enum Kind
    {
        parameterChanged,
        gestureBegin,
        gestureEnd,
        processorChanged,
    };
    Kind kind;
    int index;
    float value;
};

class RecordingListener : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

    std::vector<ListenerEvent> events() const;
    void clear();

private:
    mutable std::mutex lock;
    std::vector<ListenerEvent> recorded;
};

// Installs the log on the test core, then builds a processor on it. Shape the core through
// `core.log` before calling build().
class ProcessorFixture
{
public:
    TestCoreSession core;
    RecordingListener listener;
    std::unique_ptr<CorvelAudioProcessor> processor;

    ProcessorFixture() = default;
    ~ProcessorFixture();

    CorvelAudioProcessor& build();
    // Destroys the processor (its core is suspended and closed).
    void destroy();
    // Calls the host callback the way the bound core would.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
};
