// The effect object of one plug-in instance: it owns the instance's CorvelAudioProcessor, turns
// every core parameter into an AAX parameter, carries values and gestures both ways, stores the
// processor's state in the host's chunks, acts as the processor's play head, and renders blocks.
#pragma once

#include "JuceGuiScope.h"
#include "MidiPacketReader.h"
#include "aax_support/AAX_CEffectParameters.h"
#include "processor/CorvelAudioProcessor.h"

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

class AAX_IMIDINode;

namespace AAXClasses
{

// The identifier of core parameter i: its decimal index.
std::string parameterIdFromIndex(int index);

class JuceAAX_Processor : public AAX_CEffectParameters,
                          public juce::AudioPlayHead,
                          public juce::AudioProcessorListener
{
public:
    static constexpr uint32_t kStateChunkID = AAX_FourCC("All ");
    static constexpr uint32_t kOfflineStartNotification = AAX_FourCC("AXof");
    static constexpr uint32_t kOfflineEndNotification = AAX_FourCC("AXox");
    static constexpr int kInstanceLinkField = 5;
    static constexpr int kPrepareField = 6;
    static constexpr int kInitialBlockSize = 1024;
    // How long Uninitialize and the last release wait for the core's reports on other threads.
    static constexpr std::chrono::milliseconds kReportsLeaveWithin{250};

    JuceAAX_Processor();
    ~JuceAAX_Processor() override;

    CorvelAudioProcessor& getProcessor() const { return *processor; }

    // Parameter bridge.
    AAX_Result GetParameterName(AAX_CParamID parameterID, AAX_IString* name) const override;
    AAX_Result GetParameterNameOfLength(AAX_CParamID parameterID, AAX_IString* name,
                                        int32_t maxLength) const override;
    AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID parameterID, double* value) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID parameterID, double* value) const override;
    AAX_Result SetParameterNormalizedValue(AAX_CParamID parameterID, double value) override;
    AAX_Result SetParameterNormalizedRelative(AAX_CParamID parameterID, double delta) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID parameterID, double value,
                                              int32_t source) override;

    // Stops the core's reports before the parameters go.
    AAX_Result Uninitialize() override;
    // The last release: the object goes once no report of the core is inside it any more.
    void DeleteThis() override;

    // Chunks and notifications.
    AAX_Result NotificationReceived(uint32_t type, const void* data, uint32_t size) override;
    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, uint32_t* chunkID) const override;
    AAX_Result GetChunkSize(uint32_t chunkID, uint32_t* size) const override;
    AAX_Result GetChunk(uint32_t chunkID, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(uint32_t chunkID, const AAX_SPlugInChunk* chunk) override;

    // Render path.
    AAX_Result ResetFieldData(int32_t fieldIndex, void* data, uint32_t size) const override;
    void processBlockForHost(float* const* inputs, float* const* outputs, int numSamples, bool bypassed,
                             AAX_IMIDINode* midiNode);
    void runProcessor(float* const* channels, int numChannels, int numSamples, bool bypassed,
                      AAX_IMIDINode* midiNode);
    // Reads the host's stem formats, prepares the processor and reports its latency.
    AAX_Result prepareProcessor();

    // The processor's play head: the host transport, read on the render thread.
    juce::Optional<juce::AudioPlayHead::PositionInfo> getPosition() const override;

    // The processor's events.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

protected:
    AAX_Result EffectInit() override;

private:
    void addMasterBypassParameter();
    void addCoreParameters();
    // The core index an identifier names, when it is one of the core's parameters.
    bool coreIndexOf(AAX_CParamID parameterID, int& index) const;

    JuceGuiScope guiScope; // entered before the processor exists, left after it is gone
    std::unique_ptr<CorvelAudioProcessor> processor;
    juce::MidiBuffer midiEvents;
    MidiPacketReader midiPackets;
    std::vector<float*> channelPointers;
    int32_t stateChunkIndex = 1;
    float hostSampleRate = 0.0f;
    int32_t lastBlockSize = kInitialBlockSize;
    mutable juce::MemoryBlock chunkStore;
    // Per core parameter, the addresses of its 101 value texts, for the display delegates.
    std::vector<std::array<const char*, CorvelAudioProcessor::valueTextSteps>> valueTextTables;
};

} // namespace AAXClasses
