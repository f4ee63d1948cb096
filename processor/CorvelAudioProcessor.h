// The JUCE processor that stands for the core: it owns the core binding and forwards every JUCE
// processor operation to the core through the VST 2.4 interface.
#pragma once

#include "CoreChannelPointers.h"
#include "CoreReportGate.h"
#include "JuceBridge.h"
#include "ValuesInHand.h"
#include "core_host/CoreLoader.h"
#include "core_host/VstRecords.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

class CorvelAudioProcessor : public juce::AudioProcessor, public juce::Timer
{
public:
    // Capacity of the preallocated event list handed to the core with each block.
    static constexpr int maxBlockEvents = 65536;
    static constexpr int valueTextSteps = 101;
    static constexpr int valueTextSize = 17; // 16 characters and a NUL
    using ValueTextRow = std::array<char[valueTextSize], valueTextSteps>;

    CorvelAudioProcessor();
    ~CorvelAudioProcessor() override;

    // JUCE processor answers.
    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioSampleBuffer& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    bool silenceInProducesSilenceOut() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    OMBRETTE_BEGIN_INDEX_PARAMETER_API
    const juce::String getInputChannelName(int channelIndex) const override;
    const juce::String getOutputChannelName(int channelIndex) const override;
    bool isInputChannelStereoPair(int index) const override;
    bool isOutputChannelStereoPair(int index) const override;

    // The core's parameters, addressed by index.
    int getNumParameters() override;
    const juce::String getParameterName(int index) override;
    juce::String getParameterName(int index, int maximumStringLength) override;
    float getParameter(int index) override;
    const juce::String getParameterText(int index) override;
    using juce::AudioProcessor::getParameterText;
    int getParameterNumSteps(int index) override;
    void setParameter(int index, float value) override;
    bool isParameterAutomatable(int index) const override;
    OMBRETTE_END_INDEX_PARAMETER_API

    // The core's programs.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int program) override;
    const juce::String getProgramName(int program) override;
    void changeProgramName(int program, const juce::String& name) override;

    // The state blob.
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // The processor's own operations.
    virtual int scanParameterSteps(int index);
    virtual VstTimeInfo* getTimeInfo();
    virtual void getCoreParameterLabel(int index, char* text);
    virtual bool getCoreParameterProperties(int index, VstParameterProperties* properties);
    virtual void getCoreParameterName(int index, char* text);
    virtual void getCoreParameterDisplay(int index, char* text);
    virtual float getCoreParameter(int index);
    virtual void setCoreParameter(int index, float value);
    virtual bool canCoreParameterBeAutomated(int index);
    virtual void setCoreSampleRate(float rate);
    virtual void setCoreBlockSize(int size);
    virtual void resyncParametersFromCore();
    virtual void resumeCore();
    virtual void suspendCore();
    virtual void setCoreSpeakerArrangement();
    virtual void parameterChangedByCore(int index, float value);
    // audioMasterBeginEdit and audioMasterEndEdit: the gesture's start and end to the listeners.
    void gestureBeganByCore(int index);
    void gestureEndedByCore(int index);
    // JUCE's registration of listeners, also kept in a list of the processor's own that the core's
    // reports and gestures walk without JUCE's listener lock (the core may report from the render
    // thread, which must not lock). The list changes only while reports are stopped.
    void addListener(juce::AudioProcessorListener* listener) override;
    void removeListener(juce::AudioProcessorListener* listener) override;
    // Reports of the core reach the listeners only between these (open from construction on):
    // whoever attaches or detaches a listener, or deletes what a listener reaches, stops them first.
    void stopCoreReports() noexcept { coreReports.close(); }
    // As stopCoreReports, waiting at most `limit` for reports on other threads: true when none is
    // inside any more.
    bool stopCoreReportsWithin(std::chrono::milliseconds limit) noexcept
    {
        return coreReports.closeWithin(limit);
    }
    bool coreReportsDrained() const noexcept { return coreReports.drained(); }
    void startCoreReports() noexcept { coreReports.open(); }
    // Reports made on this thread only: from inside the calls it makes to the core meanwhile.
    void startCoreReportsOnThisThread() noexcept { coreReports.openToThisThread(); }

    void timerCallback() override;

    // Read by the GUI object and the host callback.
    AEffect* getCoreEffect() const noexcept { return core.coreEffect; }
    bool isCoreReady() const noexcept { return coreReady.load(std::memory_order_relaxed); }
    // audioMasterSizeWindow: the GUI object resizes on its next wake-up.
    void requestResize() noexcept { resizeRequested.store(true, std::memory_order_relaxed); }
    // Read and cleared by the GUI object.
    bool takeResizeRequest() noexcept { return resizeRequested.exchange(false, std::memory_order_relaxed); }
    // audioMasterUpdateDisplay: a resync follows three timer ticks later.
    void requestResync() noexcept { resyncCountdown.store(resyncDelayTicks, std::memory_order_relaxed); }
    int getResyncCountdown() const noexcept { return resyncCountdown.load(std::memory_order_relaxed); }
    bool isForwardingSuspended() const noexcept
    {
        return forwardingSuspended.load(std::memory_order_relaxed);
    }
    // The display texts of one parameter's 101 steps; the row never moves while the processor lives.
    const ValueTextRow* getValueTextRow(int index) const;
    const VstEvents* getEventBlock() const noexcept { return eventBlock; }

    static constexpr int resyncDelayTicks = 3;
    static constexpr int timerIntervalMs = 100;

private:
    bool hasCore() const noexcept { return core.coreEffect != nullptr; }
    bool isCoreIndex(int index) const noexcept;
    // The core's getParameter, as it answers.
    float readCoreValue(int index);
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    // The core's setParameter, unless this thread is inside that very call for the same index (a
    // cycle) or too deep in a chain of linked parameters.
    void handToCore(int index, float value);
    // The same, with what the calling thread carries already read.
    void handToCore(const ValuesInHand::Sighting& seen, int index, float value);
    // getParameterName's text ("index: name"), cut to its first characters.
    juce::String coreParameterName(int index, int maximumStringLength);
    // Tells the listeners the value the core holds, without handing it back: where a cycle or a
    // chain ended, host and core then agree.
    void tellHostCoreValue(int index);
    void tellReportListeners(int index, float value);
    void allocateEventBlock();
    void refreshTimeInfo();
    void writeParameterDump(juce::MemoryOutputStream& out, int currentProgramNumber);
    void loadParameterDump(const juce::uint8* data, int sizeInBytes);

    // The core's threads write these and the timer or GUI reads them: atomics with relaxed ordering.
    std::atomic<int> resyncCountdown{-1};
    std::atomic<bool> resizeRequested{false};
    std::atomic<int> currentProgram{0};
    std::atomic<bool> resyncBusy{false};
    std::atomic<bool> stateLoading{false};
    std::atomic<bool> forwardingSuspended{true};
    std::atomic<bool> coreReady{false};

    // One row per core parameter, allocated together once (never resized: each row's address
    // stays fixed).
    std::vector<ValueTextRow> valueTexts;
    corehost::CoreBinding core;
    VstTimeInfo timeInfo{};
    // The VstEvents header with room for maxBlockEvents + 2 pointers, and the event records, each
    // written whole by a block before the core sees it.
    struct FreeMemory
    {
        void operator()(void* memory) const noexcept { std::free(memory); }
    };
    VstEvents* eventBlock = nullptr;
    std::unique_ptr<std::uint64_t[], FreeMemory> eventBlockStorage;
    std::unique_ptr<VstMidiEvent[], FreeMemory> eventRecords;
    CoreChannelPointers corePointers;
    CoreReportGate coreReports;
    ValuesInHand valuesInHand;
    std::vector<juce::AudioProcessorListener*> reportListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CorvelAudioProcessor)
};
