/*
 * Runs one plug-in instance from creation to teardown and reports each step as a Status. create
 * chooses the processing procedure, lays out the render context, makes the effect object and
 * offers the host objects on an unknown; initialize hands that unknown to the effect. Rendering,
 * chunk, idle and editor-opening calls reach the effect only after initialize has succeeded. A
 * render prepares each context and then calls the shared procedure once for all of them. The
 * destructor takes the links apart in a fixed order.
 */
#include "Instance.h"

#include "Chunk.h"
#include "HostText.h"

#include <limits>
#include <mutex>
#include <new>

namespace aaxhost
{

namespace
{
// The low 16 bits hold the channel count, here 2; create masks them out with 0xFFFF.
constexpr int32_t kStereo = 0x00010002;
// The largest chunk the host makes room for: the most a chunk record's signed 32-bit size states,
// which is the plug-in's own limit (a sampler's bank may hold hundreds of MiB).
constexpr uint32_t kMaxChunkSize = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

Status notInitialized()
{
    return Status::failure("the instance is not initialised");
}
} // namespace

// Everything is built in a local instance that moves to `out` as the last step. `out` is therefore
// null after any failure, and an early return destroys a half-built instance, which is why the
// destructor tests its members before using them.
Status Instance::create(std::shared_ptr<const EffectRecord> effect, const InstanceOptions& options,
                        std::unique_ptr<Instance>& out)
{
    out.reset();
    if (effect == nullptr)
        return Status::failure("no registered effect to make an instance of");
    if (options.component >= effect->components.size())
        return Status::failure("the effect has " + std::to_string(effect->components.size()) +
                               " components; there is no component " + std::to_string(options.component));
    std::unique_ptr<Instance> instance(new Instance());
    instance->effectRecordPtr = effect;
    instance->componentRecord = effect->components[options.component];
    instance->options = options;
    const ComponentRecord& component = *instance->componentRecord;
    // The first native entry with a procedure wins, and later ones are ignored.
    for (const auto& proc : component.processProcs)
        if (proc.native && proc.processProc != nullptr)
        {
            instance->processProc = reinterpret_cast<AAX_CProcessProc>(proc.processProc);
            break;
        }
    if (instance->processProc == nullptr)
        return Status::failure("component " + std::to_string(options.component) +
                               " registered no native processing procedure");
    auto factory = reinterpret_cast<AAX_CreateEffectParametersProc>(
        effect->procPtr(AAX_eProcPtrID_Create_EffectParameters));
    if (factory == nullptr)
        return Status::failure("the effect registered no effect-parameters factory (procedure ID 0)");

    const PropertyMapRecord* properties = component.properties();
    // An explicit option comes before the component's property, and stereo is used when neither is
    // there.
    instance->inputStemFormat = options.inputStemFormat.value_or(
        properties != nullptr ? properties->valueOr(kPropertyInputStemFormat, kStereo) : kStereo);
    instance->outputStemFormat = options.outputStemFormat.value_or(
        properties != nullptr ? properties->valueOr(kPropertyOutputStemFormat, kStereo) : kStereo);
    RenderLayout layout;
    // Without an explicit count the stem format supplies it: 0x00010002 & 0xFFFF gives 2 channels.
    // An explicit count changes only the layout; the controller is still told the stem format.
    layout.inputChannels = options.inputChannels.value_or(instance->inputStemFormat & 0xFFFF);
    layout.outputChannels = options.outputChannels.value_or(instance->outputStemFormat & 0xFFFF);
    layout.sampleRate = options.sampleRate;
    layout.midiNode = options.midiNode;
    // The context is built before the factory runs, so a layout that fails leaves no plug-in
    // object to free.
    if (const Status s = RenderContext::build(component, layout, instance->context); !s)
        return Status::failure("cannot lay out the render context: " + s.message());

    AAX_IACFEffectParameters_V2* created = factory();
    if (created == nullptr)
        return Status::failure("the effect-parameters factory returned null");
    // The instance keeps the reference that QueryInterface returns, not the factory's bare
    // pointer. adopt takes that reference over, so no further AddRef belongs here.
    void* queried = nullptr;
    const acfRESULT query = created->QueryInterface(IID_IAAXEffectParametersV2, &queried);
    if (query != ACF_OK || queried == nullptr)
    {
        // Take and drop a reference so that the new object is freed.
        if (created->QueryInterface(IID_IACFUnknown, &queried) == ACF_OK && queried != nullptr)
            static_cast<IACFUnknown*>(queried)->Release();
        return Status::failure("the effect object does not answer the effect-parameters version-2 ID", query);
    }
    instance->effectObject =
        ComPtr<AAX_IACFEffectParameters_V2>::adopt(static_cast<AAX_IACFEffectParameters_V2*>(queried));

    instance->unknown = ComPtr<HostUnknown>::adopt(new HostUnknown());
    HostUnknown& unknown = *instance->unknown;
    if (options.controller)
    {
        ControllerSettings settings;
        settings.sampleRate = options.sampleRate;
        settings.inputStemFormat = instance->inputStemFormat;
        settings.outputStemFormat = instance->outputStemFormat;
        settings.answersV2 = options.controllerV2;
        instance->controllerObject = ComPtr<Controller>::adopt(new Controller(settings));
        // The controller gets plain pointers to the context and the effect, and the destructor has
        // to set both back to null.
        instance->controllerObject->setPacketTarget(instance->context.get());
        instance->controllerObject->setEffect(instance->effectObject.get());
        unknown.offer(IID_IAAXControllerV1, instance->controllerObject);
        // One controller object answers both IDs; with controllerV2 off, the unknown refuses the
        // version-2 ID.
        if (options.controllerV2)
            unknown.offer(IID_IAAXControllerV2, instance->controllerObject);
    }
    if (options.transport)
    {
        instance->transportObject =
            ComPtr<Transport>::adopt(new Transport(options.transportV2, options.transportState));
        unknown.offer(IID_IAAXTransportV1, instance->transportObject);
        if (options.transportV2)
            unknown.offer(IID_IAAXTransportV2, instance->transportObject);
    }
    if (options.automationDelegate)
    {
        instance->automationObject =
            ComPtr<AutomationDelegate>::adopt(new AutomationDelegate(options.automation));
        instance->automationObject->setEffect(instance->effectObject.get());
        unknown.offer(IID_IAAXAutomationDelegateV1, instance->automationObject);
    }
    if (options.effectOnUnknown)
    {
        // From here the unknown holds references to the effect, and the effect may in turn hold
        // the unknown it gets in Initialize. The clear call in the destructor breaks that ring.
        unknown.offer(IID_IAAXEffectParametersV1, instance->effectObject);
        unknown.offer(IID_IAAXEffectParametersV2, instance->effectObject);
    }
    out = std::move(instance);
    return Status::ok();
}

Instance::~Instance()
{
    // The editor goes first, while the effect and the unknown it was opened with are still alive.
    openEditorObject.reset();
    // This also runs after a failed Initialize, because the flag records the attempt and not its
    // success.
    if (effectObject && initializeCalled)
        effectObject->Uninitialize();
    // The plug-in may keep host objects beyond this point; they must not reach the instance.
    if (automationObject)
        automationObject->setEffect(nullptr);
    if (controllerObject)
    {
        controllerObject->setEffect(nullptr);
        controllerObject->setPacketTarget(nullptr);
    }
    // Drops the references that the unknown holds on the effect. Without this, a plug-in that kept
    // the unknown would keep the effect alive past the reset below.
    if (unknown)
        unknown->clear();
    effectObject.reset();
}

Status Instance::initialize()
{
    if (initializeCalled)
        return Status::failure("the instance was initialised already");
    // Set before the call, so a failed attempt cannot be repeated on the same instance and is
    // still followed by Uninitialize.
    initializeCalled = true;
    if (const Status s = Status::fromResult("Initialize", effectObject->Initialize(unknown.get())); !s)
        return s;
    // The effect fills each private block before the first render can use it; `initialized` stays
    // false if a single field fails.
    for (auto& block : context->privateBlocks())
        if (const Status s =
                Status::fromResult("ResetFieldData(" + std::to_string(block.fieldIndex) + ")",
                                   effectObject->ResetFieldData(block.fieldIndex, block.data(), block.size));
            !s)
            return s;
    initialized = true;
    return Status::ok();
}

void Instance::setMidi(std::vector<AAX_CMidiPacket> packets)
{
    pendingMidi = std::move(packets);
}

Status Instance::prepareBlock(int32_t samples)
{
    context->prepare(samples);
    if (MidiNode* node = context->midiNode())
        node->setPackets(std::move(pendingMidi));
    // Gives the moved-from vector a known empty state, and drops the packets when the context has
    // no node, so that they do not pile up for a later block.
    pendingMidi.clear();
    // renderTogether does this for all instances before it takes the first render lock.
    if (options.coefficientsBeforeRender)
        return generateCoefficients();
    return Status::ok();
}

Status Instance::render(int32_t samples)
{
    return renderTogether({this}, samples);
}

Status Instance::renderTogether(const std::vector<Instance*>& instances, int32_t samples)
{
    if (instances.empty())
        return Status::failure("no instance to render");
    if (samples < 0)
        return Status::failure("a block cannot have " + std::to_string(samples) + " samples");
    // All instances are checked before the first one is prepared, so a refused call leaves their
    // buffers and pending MIDI as they were.
    for (std::size_t i = 0; i < instances.size(); ++i)
    {
        if (instances[i] == nullptr)
            return Status::failure("instance " + std::to_string(i) + " is null");
        if (!instances[i]->initialized)
            return Status::failure("instance " + std::to_string(i) + " is not initialised");
        // A single call receives all the contexts, so one procedure has to suit every instance.
        if (instances[i]->processProc != instances[0]->processProc)
            return Status::failure("instance " + std::to_string(i) +
                                   " has another processing procedure than instance 0");
    }
    for (Instance* instance : instances)
        if (const Status s = instance->prepareBlock(samples); !s)
            return s;

    // Each context stays locked for the whole procedure call, and the pointers keep the order of
    // `instances`.
    std::vector<std::unique_lock<std::recursive_mutex>> locks;
    std::vector<void*> contexts;
    for (Instance* instance : instances)
    {
        locks.emplace_back(instance->context->renderLock());
        contexts.push_back(instance->context->contextPointer());
    }
    // The procedure takes the first context pointer and the position after the last; for three
    // instances the second argument is the first plus 3.
    instances[0]->processProc(contexts.data(), contexts.data() + contexts.size());
    locks.clear();

    // Empties the nodes, so that packets already rendered are not served again.
    for (Instance* instance : instances)
        if (MidiNode* node = instance->context->midiNode())
            node->setPackets({});
    return Status::ok();
}

Status Instance::generateCoefficients()
{
    if (!initialized)
        return notInitialized();
    return Status::fromResult("GenerateCoefficients", effectObject->GenerateCoefficients());
}

Status Instance::idle()
{
    if (!initialized)
        return notInitialized();
    // Queued values are applied first, so TimerWakeup already sees them.
    if (automationObject)
        automationObject->deliverQueued();
    return Status::fromResult("TimerWakeup", effectObject->TimerWakeup());
}

Status Instance::saveChunks(std::vector<Chunk>& chunks)
{
    // A failure part way leaves the chunks saved so far in the list, so it is complete only when
    // the status is ok. A count of 0 gives an empty list and success.
    chunks.clear();
    if (!initialized)
        return notInitialized();
    int32_t count = 0;
    if (const Status s = Status::fromResult("GetNumberOfChunks", effectObject->GetNumberOfChunks(&count)); !s)
        return s;
    if (count < 0)
        return Status::failure("GetNumberOfChunks answered " + std::to_string(count));
    for (int32_t index = 0; index < count; ++index)
    {
        uint32_t chunkID = 0;
        if (const Status s = Status::fromResult("GetChunkIDFromIndex(" + std::to_string(index) + ")",
                                                effectObject->GetChunkIDFromIndex(index, &chunkID));
            !s)
            return s;
        Chunk chunk;
        if (const Status s = saveChunk(chunkID, chunk); !s)
            return s;
        chunks.push_back(std::move(chunk));
    }
    return Status::ok();
}

Status Instance::saveChunk(uint32_t chunkID, Chunk& chunk)
{
    if (!initialized)
        return notInitialized();
    const std::string id = fourCCText(chunkID);
    uint32_t size = 0;
    if (const Status s =
            Status::fromResult("GetChunkSize(" + id + ")", effectObject->GetChunkSize(chunkID, &size));
        !s)
        return s;
    // The size is the plug-in's own answer, so it is checked before memory is reserved: 2147483647
    // bytes may pass, 2147483648 may not.
    if (size > kMaxChunkSize)
        return Status::failure("GetChunkSize(" + id + ") answered " + std::to_string(size) + " bytes");
    try
    {
        // Even a size within the limit can exceed the available memory; the exception becomes a
        // Status, like the other failures here.
        chunk = Chunk(chunkID, size);
    }
    catch (const std::bad_alloc&)
    {
        return Status::failure("GetChunkSize(" + id + ") answered " + std::to_string(size) +
                               " bytes, more than this machine can hold");
    }
    // The host fills the record's identity; the plug-in writes size, version, name and data.
    AAX_SPlugInChunk* record = chunk.record();
    // These IDs are set before GetChunk, so the plug-in finds them in the record; a property
    // missing from the map gives 0.
    if (const PropertyMapRecord* properties = componentRecord->properties())
    {
        record->fManufacturerID = static_cast<uint32_t>(properties->valueOr(kPropertyManufacturerID, 0));
        record->fProductID = static_cast<uint32_t>(properties->valueOr(kPropertyProductID, 0));
        record->fPlugInID = static_cast<uint32_t>(properties->valueOr(kPropertyNativePluginID, 0));
    }
    if (const Status s = Status::fromResult("GetChunk(" + id + ")", effectObject->GetChunk(chunkID, record));
        !s)
        return s;
    // The plug-in may write less than it announced: with room for 100 bytes, a size of 60 passes,
    // while 101 and -1 fail.
    if (record->fSize < 0 || static_cast<uint32_t>(record->fSize) > size)
        return Status::failure("GetChunk(" + id + ") wrote a size of " + std::to_string(record->fSize) +
                               " into a record with room for " + std::to_string(size) + " bytes");
    return Status::ok();
}

Status Instance::restoreChunk(const Chunk& chunk)
{
    if (!initialized)
        return notInitialized();
    return Status::fromResult("SetChunk(" + fourCCText(chunk.id()) + ")",
                              effectObject->SetChunk(chunk.id(), chunk.record()));
}

Status Instance::restoreChunks(const std::vector<Chunk>& chunks)
{
    // Stops at the first chunk that fails; those before it stay applied in the effect.
    for (const Chunk& chunk : chunks)
        if (const Status s = restoreChunk(chunk); !s)
            return s;
    return Status::ok();
}

Status Instance::compareChunk(const Chunk& chunk, bool& equal)
{
    // Set before the check, so a call on an uninitialised instance reads as not equal.
    equal = false;
    if (!initialized)
        return notInitialized();
    return Status::fromResult("CompareActiveChunk(" + fourCCText(chunk.id()) + ")",
                              effectObject->CompareActiveChunk(chunk.record(), &equal));
}

Status Instance::openEditor(const EditorOptions& editorOptions)
{
    if (!initialized)
        return notInitialized();
    if (openEditorObject)
        return Status::failure("the instance's editor is open already");
    // The editor receives the unknown and not the effect itself, so with effectOnUnknown off it
    // gets no answer for the effect-parameters IDs.
    return Editor::open(*effectRecordPtr, unknown.get(), editorOptions, openEditorObject);
}

Status Instance::closeEditor()
{
    if (!openEditorObject)
        return Status::ok();
    // The editor is let go even when close fails, so that openEditor can be called again; the
    // failure still reaches the caller. Closing with no editor open succeeds.
    const Status status = openEditorObject->close();
    openEditorObject.reset();
    return status;
}

} // namespace aaxhost
