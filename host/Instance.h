// One plug-in instance: the effect object made by the effect's factory, the host objects it
// reaches through its host unknown (controller, transport, automation delegate), its render
// context, and at most one open editor.
#pragma once

#include "AutomationDelegate.h"
#include "Chunk.h"
#include "ComPtr.h"
#include "Controller.h"
#include "DescriptionRecords.h"
#include "Editor.h"
#include "HostUnknown.h"
#include "RenderContext.h"
#include "Status.h"
#include "Transport.h"
#include "aax_support/acf/ACFEntryPoints.h"

#include <memory>
#include <optional>
#include <vector>

namespace aaxhost
{

struct InstanceOptions
{
    // Which registered effect and which of its components (layouts).
    std::size_t effect = 0;
    std::size_t component = 0;
    float sampleRate = 48000.0f;
    // Default: the component's stem-format properties, else stereo.
    std::optional<int32_t> inputStemFormat;
    std::optional<int32_t> outputStemFormat;
    // Default: the channel counts of the stem formats (their low 16 bits).
    std::optional<int> inputChannels;
    std::optional<int> outputChannels;
    // Pieces the instance's host unknown answers; switched off, its IDs are refused.
    bool controller = true;
    bool controllerV2 = true;
    bool transport = true;
    bool transportV2 = true;
    bool automationDelegate = true;
    // The effect-parameters IDs, through which an editor finds its effect object.
    bool effectOnUnknown = true;
    // Off: the render context's MIDI node fields hold null.
    bool midiNode = true;
    AutomationMode automation = AutomationMode::Immediate;
    TransportState transportState;
    // Ask for coefficients (posting dirty packets) before every block.
    bool coefficientsBeforeRender = true;
};

class Instance
{
public:
    // Calls the effect's parameters factory and takes the object's version-2 interface.
    static Status create(std::shared_ptr<const EffectRecord> effect, const InstanceOptions& options,
                         std::unique_ptr<Instance>& out);
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    // Closes the editor, uninitialises and releases the effect, and detaches the host objects.
    ~Instance();

    // Initialize with the instance's host unknown, then ResetFieldData for every private-data field.
    Status initialize();
    bool isInitialized() const { return initialized; }

    // The MIDI packets the node serves in the next block (then none again).
    void setMidi(std::vector<AAX_CMidiPacket> packets);
    // Input and output channels; render sizes them to the block, keeping what they hold.
    std::vector<std::vector<float>>& inputs() { return context->inputs(); }
    std::vector<std::vector<float>>& outputs() { return context->outputs(); }
    Status render(int32_t samples);
    // One call of the processing procedure with the contexts of all instances, in order. All
    // must be initialised and share the procedure.
    static Status renderTogether(const std::vector<Instance*>& instances, int32_t samples);

    Status generateCoefficients();
    // The host's idle: applies queued set-value requests, then the effect's TimerWakeup.
    Status idle();

    // Every chunk in index order: number, IDs, then per chunk the size before the data.
    Status saveChunks(std::vector<Chunk>& chunks);
    Status saveChunk(uint32_t chunkID, Chunk& chunk);
    Status restoreChunk(const Chunk& chunk);
    Status restoreChunks(const std::vector<Chunk>& chunks);
    Status compareChunk(const Chunk& chunk, bool& equal);

    Status openEditor(const EditorOptions& options = {});
    Editor* editor() const { return openEditorObject.get(); }
    Status closeEditor();

    AAX_IACFEffectParameters_V2* effect() const { return effectObject.get(); }
    IACFUnknown* hostUnknown() const { return unknown.get(); }
    // Null when switched off.
    Controller* controller() const { return controllerObject.get(); }
    Transport* transport() const { return transportObject.get(); }
    AutomationDelegate* automation() const { return automationObject.get(); }
    MidiNode* midiNode() const { return context->midiNode(); }
    RenderContext& renderContext() const { return *context; }
    const ComponentRecord& component() const { return *componentRecord; }
    const EffectRecord& effectRecord() const { return *effectRecordPtr; }

private:
    Instance() = default;
    Status prepareBlock(int32_t samples);

    std::shared_ptr<const EffectRecord> effectRecordPtr;
    std::shared_ptr<const ComponentRecord> componentRecord;
    InstanceOptions options;
    AAX_CProcessProc processProc = nullptr;
    int32_t inputStemFormat = 0;
    int32_t outputStemFormat = 0;
    std::unique_ptr<RenderContext> context;
    std::vector<AAX_CMidiPacket> pendingMidi;
    ComPtr<HostUnknown> unknown;
    ComPtr<Controller> controllerObject;
    ComPtr<Transport> transportObject;
    ComPtr<AutomationDelegate> automationObject;
    ComPtr<AAX_IACFEffectParameters_V2> effectObject;
    std::unique_ptr<Editor> openEditorObject;
    bool initializeCalled = false;
    bool initialized = false;
};

} // namespace aaxhost
