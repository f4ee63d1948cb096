/*
 * Records JUCE listener callbacks as plain events and manages the life of the processor that sends
 * them. build() attaches the listener after construction, so anything announced by the constructor
 * is not recorded, and destroy() detaches it before the processor goes. Events are appended and
 * read under one mutex, and events() hands out a copy.
 */
#include "ProcessorFixture.h"

#include "core_host/HostCallback.h"

void RecordingListener::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value)
{
    std::lock_guard<std::mutex> guard(lock);
    recorded.push_back({ListenerEvent::parameterChanged, index, value});
}

void RecordingListener::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&)
{
    std::lock_guard<std::mutex> guard(lock);
    // Index -1 marks an event tied to no parameter; the change details are dropped.
    recorded.push_back({ListenerEvent::processorChanged, -1, 0.0f});
}

void RecordingListener::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    std::lock_guard<std::mutex> guard(lock);
    recorded.push_back({ListenerEvent::gestureBegin, index, 0.0f});
}

void RecordingListener::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    std::lock_guard<std::mutex> guard(lock);
    recorded.push_back({ListenerEvent::gestureEnd, index, 0.0f});
}

std::vector<ListenerEvent> RecordingListener::events() const
{
    std::lock_guard<std::mutex> guard(lock);
    return recorded;
}

void RecordingListener::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    recorded.clear();
}

ProcessorFixture::~ProcessorFixture()
{
    // The destructor body runs before members are destroyed, so core and listener still exist
    // while the processor closes.
    destroy();
}

CorvelAudioProcessor& ProcessorFixture::build()
{
    processor = std::make_unique<CorvelAudioProcessor>();
    processor->addListener(&listener);
    return *processor;
}

void ProcessorFixture::destroy()
{
    // With no processor this does nothing, so a test may call destroy() before the destructor
    // does.
    if (processor)
        processor->removeListener(&listener);
    processor.reset();
}

VstIntPtr ProcessorFixture::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Requires build() first, since the processor supplies the effect that identifies the caller.
    return corehost::hostCallback(processor->getCoreEffect(), opcode, index, value, ptr, opt);
}
