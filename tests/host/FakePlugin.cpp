// A small plug-in module that drives the stand-in host end to end: it registers a gain effect
// with a stereo and a mono component (render-context fields 0 to 5), makes effect objects with
// two parameters ("Gain", "Bypass") and one chunk ('fgan'), a GUI object, and renders by reading
// the context's slots. It answers only what the host calls.
#include "FakePluginControl.h"

#include "aax_support/acf/AAX_IACFAutomationDelegate.h"
#include "aax_support/acf/AAX_IACFComponentFactory.h"
#include "aax_support/acf/AAX_IACFController.h"
#include "aax_support/acf/AAX_IACFHostServices.h"
#include "aax_support/acf/AAX_IACFRegistration.h"
#include "aax_support/acf/AAX_IACFTransport.h"
#include "aax_support/acf/ACFEntryPoints.h"
#include "platform/Export.h"

#include <atomic>
#include <cstring>
#include <string>

namespace
{

// Shared between the module and whoever calls fakePluginControl: some fields are switches read
// here, the others record what the host answered or did. Nothing in this module resets it between
// runs.
FakePluginControl control{};
std::atomic<int32_t> liveObjects{0};
AAX_IACFHostServices* hostServices = nullptr;

constexpr uint32_t kChunkID = AAX_FourCC("fgan");
// The same index is used to declare the port, to post bypass packets and, as slots[3], to read
// them in process, so all three must move together.
constexpr int32_t kBypassField = 3;

void updateLiveCount(int32_t delta)
{
    // fetch_add returns the value before the addition, so delta is added once more to get the new
    // count: from 0 with delta 1, it returns 0 and the mirror becomes 1.
    control.liveObjects = liveObjects.fetch_add(delta) + delta;
}

// Returns null for a null source or a refused interface. A non-null result carries its own
// reference, which the caller must give back through release.
template <typename T> T* query(IACFUnknown* unknown, const acfIID& iid)
{
    void* out = nullptr;
    if (unknown == nullptr || unknown->QueryInterface(iid, &out) != ACF_OK)
        return nullptr;
    return static_cast<T*>(out);
}

// Makes a host component with no outer object. As with query, null means failure and a non-null
// result is the caller's to release.
template <typename T> T* create(AAX_IACFComponentFactory* factory, const acfCLSID& clsid, const acfIID& iid)
{
    void* out = nullptr;
    if (factory == nullptr || factory->CreateComponent(clsid, nullptr, iid, &out) != ACF_OK)
        return nullptr;
    return static_cast<T*>(out);
}

// Takes the pointer by reference and nulls it, so releasing the same variable twice is harmless.
// FakeGui depends on this when its destructor runs after Uninitialize.
template <typename T> void release(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

// Reference counting shared by the effect and GUI objects; they start at 0.
template <typename Interface> class Counted : public Interface
{
public:
    // Construction and destruction move the live count, not AddRef and Release, so an object
    // counts as live even before anyone holds a reference to it.
    Counted() { updateLiveCount(1); }
    virtual ~Counted() { updateLiveCount(-1); }
    acfUInt32 AddRef() override { return ++count; }
    acfUInt32 Release() override
    {
        // The result is kept in a local because the member no longer exists after delete this.
        // Starting from 0, one AddRef followed by one Release deletes the object; a Release
        // without an earlier AddRef would wrap the unsigned count and never delete it.
        const acfUInt32 left = --count;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<acfUInt32> count{0};
};

// The effect object: it keeps the parameter values, passes changes through the host's automation
// delegate when there is one, and supplies process with gain, channel count and transport. The
// host interfaces it holds live from Initialize to Uninitialize.
class FakeEffect final : public Counted<AAX_IACFEffectParameters_V2>
{
public:
    // Maps the normalized range 0 to 1 onto a factor of 0 to 2: 0.25 gives 0.5 and 1.0 gives 2.
    float gainFactor() const { return static_cast<float>(gain * 2.0); }
    int channels() const { return outputChannels; }

    acfRESULT QueryInterface(const acfIID& iid, void** out) override
    {
        // With effectRefusesV2 set, only the V2 query fails; the base and V1 interfaces are still
        // answered, so a test can see how the host copes with an older effect.
        const bool v2 = iid == IID_IAAXEffectParametersV2 && !control.effectRefusesV2;
        if (iid == IID_IACFUnknown || iid == IID_IAAXEffectParametersV1 || v2)
        {
            *out = static_cast<AAX_IACFEffectParameters_V2*>(this);
            AddRef();
            return ACF_OK;
        }
        *out = nullptr;
        return ACF_E_NOINTERFACE;
    }

    // Collects the host interfaces and notes in control which were answered. A missing one is no
    // error: the steps that need it are skipped and the call still succeeds.
    AAX_Result Initialize(IACFUnknown* hostUnknown) override
    {
        controller = query<AAX_IACFController>(hostUnknown, IID_IAAXControllerV1);
        auto* controllerV2 = query<AAX_IACFController_V2>(hostUnknown, IID_IAAXControllerV2);
        transport = query<AAX_IACFTransport>(hostUnknown, IID_IAAXTransportV1);
        auto* transportV2 = query<AAX_IACFTransport_V2>(hostUnknown, IID_IAAXTransportV2);
        automation = query<AAX_IACFAutomationDelegate>(hostUnknown, IID_IAAXAutomationDelegateV1);
        control.controllerAnswered = controller != nullptr;
        control.controllerV2Answered = controllerV2 != nullptr;
        control.transportAnswered = transport != nullptr;
        control.transportV2Answered = transportV2 != nullptr;
        control.automationAnswered = automation != nullptr;
        // The V2 interfaces are asked for only to record whether they exist, so their references
        // go back at once.
        release(controllerV2);
        release(transportV2);
        if (controller != nullptr)
        {
            controller->GetSampleRate(&control.sampleRateSeen);
            controller->GetInputStemFormat(&control.inputStemSeen);
            controller->GetOutputStemFormat(&control.outputStemSeen);
            // The low 16 bits of the stem format hold the channel count: 0x00010002 gives 2 and
            // 0x00000001 gives 1. Without a controller the default of 2 stays.
            outputChannels = control.outputStemSeen & 0xFFFF;
            controller->SetSignalLatency(32);
        }
        if (automation != nullptr)
        {
            automation->RegisterParameter("Gain");
            automation->RegisterParameter("Bypass");
        }
        return AAX_SUCCESS;
    }
    AAX_Result Uninitialize() override
    {
        // Unregistering has to come before the releases, which null the delegate. From then on
        // SetParameterNormalizedValue stores values directly again.
        if (automation != nullptr)
        {
            automation->UnregisterParameter("Gain");
            automation->UnregisterParameter("Bypass");
        }
        release(controller);
        release(transport);
        release(automation);
        return AAX_SUCCESS;
    }

    // With a delegate, this only posts a touch, set and release request and leaves the stored
    // value alone; the value changes when UpdateParameterNormalizedValue is called. Without one,
    // before Initialize or after Uninitialize, it makes that call itself.
    AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override
    {
        if (automation == nullptr)
            return UpdateParameterNormalizedValue(id, value, 0);
        automation->PostTouchRequest(id);
        automation->PostSetValueRequest(id, value);
        automation->PostReleaseRequest(id);
        return AAX_SUCCESS;
    }
    // The one place where a parameter value is stored. An unknown or null id returns an error and
    // changes nothing, not even the change count.
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t) override
    {
        if (double* target = parameter(id))
        {
            *target = value;
            // Compares addresses to tell which parameter was hit. The or keeps an earlier bypass
            // change pending when a gain change follows it.
            bypassDirty = bypassDirty || target == &bypass;
            ++changes;
            if (automation != nullptr)
                automation->PostCurrentValue(id, value);
            return AAX_SUCCESS;
        }
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value) const override
    {
        // The cast lets this const method share the lookup with the writers; the value is only
        // read through it.
        const double* source = const_cast<FakeEffect*>(this)->parameter(id);
        if (source == nullptr)
            return AAX_ERROR_INVALID_PARAMETER_ID;
        *value = *source;
        return AAX_SUCCESS;
    }
    AAX_Result GetNumberOfParameters(int32_t* count) const override
    {
        *count = 2;
        return AAX_SUCCESS;
    }
    // Posts the bypass state to the render context only if it changed since the last post. The
    // flag starts true, so the first call with a controller posts the initial 0. Without a
    // controller the flag stays set and the change waits.
    AAX_Result GenerateCoefficients() override
    {
        if (!bypassDirty || controller == nullptr)
            return AAX_SUCCESS;
        bypassDirty = false;
        // The normalized value becomes an integer flag, where anything above 0 counts as bypassed:
        // 0.0 gives 0, while 0.3 and 1.0 give 1.
        const int32_t value = bypass > 0.0 ? 1 : 0;
        return controller->PostPacket(kBypassField, &value, sizeof(value));
    }
    AAX_Result ResetFieldData(int32_t fieldIndex, void* data, uint32_t size) const override
    {
        // Zeroed fields are a usable start for the rest, but process dereferences field 5 without
        // a null check, so each pointer-sized slot there must hold this object. An 8-byte field
        // has one slot with 64-bit pointers.
        std::memset(data, 0, size);
        if (fieldIndex == 5)
            for (uint32_t slot = 0; slot < size / sizeof(void*); ++slot)
                static_cast<const FakeEffect**>(data)[slot] = this;
        return AAX_SUCCESS;
    }

    AAX_Result GetNumberOfChunks(int32_t* count) const override
    {
        *count = 1;
        return AAX_SUCCESS;
    }
    AAX_Result GetChunkIDFromIndex(int32_t index, uint32_t* chunkID) const override
    {
        *chunkID = index == 0 ? kChunkID : 0;
        return index == 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    AAX_Result GetChunkSize(uint32_t chunkID, uint32_t* size) const override
    {
        *size = chunkID == kChunkID ? sizeof(double) : 0;
        return chunkID == kChunkID ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_ID;
    }
    // Writes the header and then the gain as the raw bytes of one double. The caller must provide
    // room for GetChunkSize bytes of data. Bypass is not part of the chunk.
    AAX_Result GetChunk(uint32_t chunkID, AAX_SPlugInChunk* chunk) const override
    {
        if (chunkID != kChunkID)
            return AAX_ERROR_INVALID_CHUNK_ID;
        chunk->fSize = sizeof(double);
        chunk->fVersion = 1;
        // Clearing the whole name first leaves no stale bytes behind the copied text.
        std::memset(chunk->fName, 0, sizeof(chunk->fName));
        std::strcpy(chunk->fName, "Fake Gain");
        std::memcpy(chunk->fData, &gain, sizeof(double));
        return AAX_SUCCESS;
    }
    AAX_Result SetChunk(uint32_t chunkID, const AAX_SPlugInChunk* chunk) override
    {
        if (chunkID != kChunkID)
            return AAX_ERROR_INVALID_CHUNK_ID;
        // The size is checked before the data is read, so a chunk of another length is rejected
        // with the gain unchanged.
        if (chunk->fSize != sizeof(double))
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        double value = 0.0;
        std::memcpy(&value, chunk->fData, sizeof(double));
        // Restoring asks the host, as every other change does.
        return SetParameterNormalizedValue("Gain", value);
    }
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const override
    {
        double value = 0.0;
        std::memcpy(&value, chunk->fData, sizeof(double));
        *isEqual = chunk->fChunkID != kChunkID || (chunk->fSize == sizeof(double) && value == gain);
        return AAX_SUCCESS;
    }
    // Counts accepted updates, including those that write the value already held, so a rise does
    // not prove that a value differs.
    AAX_Result GetNumberOfChanges(int32_t* count) const override
    {
        *count = changes;
        return AAX_SUCCESS;
    }
    AAX_Result TimerWakeup() override
    {
        ++control.effectWakeups;
        return AAX_SUCCESS;
    }

    // What the host does not call here.
    AAX_Result NotificationReceived(uint32_t, const void*, uint32_t) override { return AAX_SUCCESS; }
    AAX_Result GetMasterBypassParameter(AAX_IString*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetParameterIsAutomatable(AAX_CParamID, bool*) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetParameterNumberOfSteps(AAX_CParamID, int32_t*) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetParameterName(AAX_CParamID, AAX_IString*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetParameterNameOfLength(AAX_CParamID, AAX_IString*, int32_t) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID, double*) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result SetParameterDefaultNormalizedValue(AAX_CParamID, double) override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetParameterType(AAX_CParamID, int32_t*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetParameterOrientation(AAX_CParamID, int32_t*) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetParameter(AAX_CParamID, AAX_IParameter**) override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetParameterIndex(AAX_CParamID, int32_t*) const override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result GetParameterIDFromIndex(int32_t, AAX_IString*) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetParameterValueInfo(AAX_CParamID, int32_t, int32_t*) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetParameterValueFromString(AAX_CParamID, double*, const AAX_IString&) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetParameterStringFromValue(AAX_CParamID, double, AAX_IString*, int32_t) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetParameterValueString(AAX_CParamID, AAX_IString*, int32_t) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result SetParameterNormalizedRelative(AAX_CParamID, double) override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result TouchParameter(AAX_CParamID) override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result ReleaseParameter(AAX_CParamID) override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result UpdateParameterTouch(AAX_CParamID, bool) override { return AAX_SUCCESS; }
    AAX_Result UpdateParameterNormalizedRelative(AAX_CParamID, double) override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetCurveData(uint32_t, const float*, uint32_t, float*) const override
    {
        return AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result GetCustomData(uint32_t, uint32_t, void*, uint32_t* written) const override
    {
        *written = 0;
        return AAX_SUCCESS;
    }
    AAX_Result SetCustomData(uint32_t, uint32_t, const void*) override { return AAX_SUCCESS; }
    AAX_Result DoMIDITransfers() override { return AAX_SUCCESS; }
    AAX_Result RenderAudio_Hybrid(void*) override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result UpdateMIDINodes(int32_t, AAX_CMidiPacket&) override { return AAX_SUCCESS; }
    AAX_Result UpdateControlMIDINodes(uint32_t, AAX_CMidiPacket&) override { return AAX_SUCCESS; }

    // Public because process reads the tempo through it; null outside the span from Initialize to
    // Uninitialize, which process checks.
    AAX_IACFTransport* transport = nullptr;

private:
    // Maps an id to its storage, or to null for an unknown or null id. Callers write through the
    // result and compare its address, so it must point at the member itself.
    double* parameter(AAX_CParamID id)
    {
        if (id != nullptr && std::strcmp(id, "Gain") == 0)
            return &gain;
        if (id != nullptr && std::strcmp(id, "Bypass") == 0)
            return &bypass;
        return nullptr;
    }

    AAX_IACFController* controller = nullptr;
    AAX_IACFAutomationDelegate* automation = nullptr;
    double gain = 0.5; // a factor of 1
    double bypass = 0.0;
    // True while the bypass value has not yet been posted to the render context.
    bool bypassDirty = true;
    int32_t changes = 0;
    // Sets how many channel pointers process follows in each buffer list, so it must not exceed
    // the channels the component was given.
    int outputChannels = 2;
};

// The GUI object draws nothing. It records whether the host lets it reach the effect and a view
// container, counts wakeups and detachments, and can ask for one resize.
class FakeGui final : public Counted<AAX_IACFEffectGUI>
{
public:
    acfRESULT QueryInterface(const acfIID& iid, void** out) override
    {
        if (iid == IID_IACFUnknown || iid == IID_IAAXEffectGUIV1)
        {
            *out = static_cast<AAX_IACFEffectGUI*>(this);
            AddRef();
            return ACF_OK;
        }
        *out = nullptr;
        return ACF_E_NOINTERFACE;
    }
    AAX_Result Initialize(IACFUnknown* hostUnknown) override
    {
        effect = query<AAX_IACFEffectParameters>(hostUnknown, IID_IAAXEffectParametersV1);
        control.guiFoundEffect = effect != nullptr;
        // Only a missing host fails. An effect that could not be reached is noted in
        // guiFoundEffect and still counts as success.
        return hostUnknown != nullptr ? AAX_SUCCESS : AAX_ERROR_NOT_INITIALIZED;
    }
    AAX_Result Uninitialize() override
    {
        release(effect);
        return AAX_SUCCESS;
    }
    AAX_Result SetViewContainer(IACFUnknown* container) override
    {
        // The old view is released first, so replacing one container by another leaks no
        // reference. A null container then means detachment, which is counted and leaves view
        // null.
        release(view);
        if (container == nullptr)
        {
            ++control.viewDetachments;
            return AAX_SUCCESS;
        }
        view = query<AAX_IACFViewContainer>(container, IID_IAAXViewContainer);
        control.viewContainerAnswered = view != nullptr;
        if (view != nullptr)
        {
            control.viewTypeSeen = view->GetType();
            control.viewPointerSeen = view->GetPtr();
        }
        return AAX_SUCCESS;
    }
    AAX_Result GetViewSize(AAX_Point* size) const override
    {
        size->vert = 300.0f;
        size->horz = 500.0f;
        return AAX_SUCCESS;
    }
    AAX_Result TimerWakeup() override
    {
        ++control.guiWakeups;
        // A resize request waits until a view is attached. The flag is cleared before the call
        // into the host, so one request gives one resize even if that call leads back to another
        // wakeup.
        if (control.resizeOnNextWakeup && view != nullptr)
        {
            control.resizeOnNextWakeup = false;
            AAX_Point size{400.0f, 600.0f};
            view->SetViewSize(size);
        }
        return AAX_SUCCESS;
    }
    AAX_Result NotificationReceived(uint32_t, const void*, uint32_t) override { return AAX_SUCCESS; }
    AAX_Result Draw(AAX_Rect*) override { return AAX_SUCCESS; }
    AAX_Result ParameterUpdated(AAX_CParamID) override { return AAX_SUCCESS; }
    AAX_Result GetCustomLabel(uint32_t, AAX_IString*) const override { return AAX_ERROR_NULL_OBJECT; }
    AAX_Result SetControlHighlightInfo(AAX_CParamID, bool, int32_t) override { return AAX_ERROR_NULL_OBJECT; }

    ~FakeGui() override
    {
        // Covers a GUI destroyed without Uninitialize or a final detachment; pointers already
        // released are null and skipped.
        release(view);
        release(effect);
    }

private:
    AAX_IACFEffectParameters* effect = nullptr;
    AAX_IACFViewContainer* view = nullptr;
};

// Called through the pointer that describeEffect hands to the host. The object is returned with a
// count of 0, so the receiver must take a reference before anything releases one.
AAX_IACFEffectParameters_V2* createEffect()
{
    if (control.nullEffectFactory)
        return nullptr;
    auto* effect = new FakeEffect();
    if (control.extraEffectReference)
    {
        // This extra reference is never given back here, so the object outlives the host's last
        // Release and the live count stays above 0. Its address goes to control so that it can
        // still be reached.
        effect->AddRef();
        control.leakedObject = effect;
    }
    return effect;
}

AAX_IACFEffectGUI* createGui()
{
    return control.nullGuiFactory ? nullptr : new FakeGui();
}

// Reads slots 0 to 5 of each context: inputs, outputs, length, bypass, MIDI node, instance link.
void process(void* const* begin, const void* end)
{
    auto* const last = static_cast<void* const*>(end);
    ++control.processCalls;
    // begin and end bound an array of context pointers, so their difference is the number of
    // contexts: three pointers give 3.
    control.contextsInLastCall = static_cast<int32_t>(last - begin);
    for (void* const* it = begin; it != last; ++it)
    {
        auto* const* slots = static_cast<void* const*>(*it);
        auto* const* in = static_cast<float* const*>(slots[0]);
        auto* const* out = static_cast<float* const*>(slots[1]);
        const int32_t samples = *static_cast<const int32_t*>(slots[2]);
        const bool bypassed = *static_cast<const int32_t*>(slots[3]) != 0;
        auto* node = static_cast<AAX_IMIDINode*>(slots[4]);
        // Slot 5 points to the private data, whose first pointer is the one ResetFieldData stored.
        // Hence the double indirection: slot, then field, then effect.
        const FakeEffect* effect = *static_cast<FakeEffect* const*>(slots[5]);
        if (node != nullptr)
        {
            const AAX_CMidiStream* stream = node->GetNodeBuffer();
            control.midiPacketsSeen = static_cast<int32_t>(stream->mBufferSize);
            // The full packet count is recorded above, but at most 8 packets are copied: with 10
            // in the stream, midiPacketsSeen is 10 and midiSeen holds the first 8.
            for (uint32_t p = 0; p < stream->mBufferSize && p < 8; ++p)
                control.midiSeen[p] = stream->mBuffer[p];
        }
        // Cleared for each context so that a missing transport shows as 0 instead of an older
        // tempo. After a call with several contexts, the last one's tempo remains.
        control.tempoSeen = 0.0;
        if (effect->transport != nullptr)
            effect->transport->GetCurrentTempo(&control.tempoSeen);
        // Bypass replaces the gain by 1, which copies the input to the output unchanged. Otherwise
        // a gain of 0.75 multiplies every sample by 1.5.
        const float gain = bypassed ? 1.0f : effect->gainFactor();
        for (int channel = 0; channel < effect->channels(); ++channel)
            for (int32_t i = 0; i < samples; ++i)
                out[channel][i] = in[channel][i] * gain;
    }
}

// Describes one render component and adds it to the effect. If the host can't make the descriptor,
// that component is left out without an error.
void describeComponent(AAX_IACFComponentFactory* factory, AAX_IACFEffectDescriptor* effect,
                       int32_t stemFormat, uint32_t nativeID)
{
    auto* component = create<AAX_IACFComponentDescriptor>(factory, AAXCompatibleID_ACFComponentDescriptor,
                                                          IID_IAAXComponentDescriptor);
    if (component == nullptr)
        return;
    // The field indices must match the slots process reads, in the same order from 0 to 5. Field 3
    // is 4 bytes wide for the int32_t that GenerateCoefficients posts, and field 5 has 8 bytes for
    // one effect pointer.
    component->AddAudioIn(0);
    component->AddAudioOut(1);
    component->AddAudioBufferLength(2);
    component->AddDataInPort(kBypassField, 4, 1);
    component->AddMIDINode(4, 0, "Fake Gain", 0xFFFF);
    component->AddPrivateData(5, 8, 0);
    auto* properties =
        create<AAX_IACFPropertyMap>(factory, AAXCompatibleID_ACFPropertyMap, IID_IAAXPropertyMap);
    if (properties != nullptr)
    {
        properties->AddProperty(11, static_cast<int32_t>(AAX_FourCC("FaKe")));
        properties->AddProperty(12, static_cast<int32_t>(AAX_FourCC("GaIn")));
        // The same stem format goes into both properties, and its low 16 bits are what Initialize
        // later takes as the channel count.
        properties->AddProperty(51, stemFormat);
        properties->AddProperty(52, stemFormat);
        properties->AddProperty(13, static_cast<int32_t>(nativeID));
    }
    // If the property map could not be made, null is passed on and the callback is still
    // registered.
    component->AddProcessProc_Native(reinterpret_cast<void*>(&process), properties, nullptr, nullptr,
                                     nullptr);
    effect->AddComponent(component);
    // These drop only the references taken in this function; whatever the host keeps must be held
    // by references of its own.
    release(properties);
    release(component);
}

void describeEffect(AAX_IACFComponentFactory* factory, AAX_IACFEffectDescriptor* effect)
{
    effect->AddName("Fake Gain");
    effect->AddCategory(2);
    effect->AddResourceInfo(1, "Fake Gain.xml");
    // The factories are passed as untyped pointers, so the compiler can't check them against the
    // ID beside them; swapping the two would go unnoticed until the host calls one.
    effect->AddProcPtr(reinterpret_cast<void*>(&createGui), AAX_eProcPtrID_Create_EffectGUI);
    effect->AddProcPtr(reinterpret_cast<void*>(&createEffect), AAX_eProcPtrID_Create_EffectParameters);
    // Both components share the process callback and the field layout; they differ only in stem
    // format and native ID.
    describeComponent(factory, effect, 0x00010002, AAX_FourCC("fgst"));
    describeComponent(factory, effect, 0x00000001, AAX_FourCC("fgmo"));
    // Asked for only to record whether the host offers the V2 descriptor; nothing is set through
    // it.
    auto* v2 = query<AAX_IACFEffectDescriptor_V2>(effect, IID_IAAXEffectDescriptorV2);
    control.effectDescriptorV2Answered = v2 != nullptr;
    release(v2);
}

} // namespace

OMBRETTE_EXPORT FakePluginControl* fakePluginControl()
{
    return &control;
}

OMBRETTE_EXPORT acfRESULT ACFStartup(IACFUnknown* hostUnknown)
{
    auto* factory = query<AAX_IACFComponentFactory>(hostUnknown, IID_IACFComponentFactory);
    // A repeated start keeps the services object it already has instead of leaking it. ACFShutdown
    // nulls the pointer, so a later start makes a new one.
    if (hostServices == nullptr)
        hostServices =
            create<AAX_IACFHostServices>(factory, AAXCompatibleID_ACFHostServices, IID_IAAXHostServices);
    release(factory);
    control.hostServicesMade = hostServices != nullptr;
    if (hostServices != nullptr)
        hostServices->Trace(1, "fake plug-in started");
    return ACF_OK;
}

OMBRETTE_EXPORT acfRESULT ACFShutdown(IACFUnknown*)
{
    release(hostServices);
    return ACF_OK;
}

OMBRETTE_EXPORT acfRESULT ACFRegisterPlugin(IACFUnknown* hostUnknown, IACFUnknown** definition)
{
    *definition = nullptr;
    // A test can preset a result here to make registration fail before any host object is created;
    // the definition is already null by then.
    if (control.registerResult != 0)
        return control.registerResult;
    auto* factory = query<AAX_IACFComponentFactory>(hostUnknown, IID_IACFComponentFactory);
    auto* collection = create<AAX_IACFCollection>(factory, AAXCompatibleID_ACFCollection, IID_IAAXCollection);
    auto* effect = create<AAX_IACFEffectDescriptor>(factory, AAXCompatibleID_ACFEffectDescriptor,
                                                    IID_IAAXEffectDescriptor);
    // Stays the answer if either the collection or the effect descriptor could not be made.
    acfRESULT result = AAX_ERROR_NULL_OBJECT;
    if (collection != nullptr && effect != nullptr)
    {
        describeEffect(factory, effect);
        collection->AddEffect("FAKE_GAIN", effect);
        collection->SetManufacturerName("Fake Works");
        collection->AddPackageName("Fake Gain");
        collection->SetPackageVersion(0x00020001);
        // registerWithoutDefinition claims success while the definition stays null. Otherwise the
        // collection itself is asked for the definition interface, and the reference that returns
        // belongs to the caller, so it survives the release of collection below.
        result = control.registerWithoutDefinition
                     ? ACF_OK
                     : collection->QueryInterface(AAXCompatibleID_PluginDefinition,
                                                  reinterpret_cast<void**>(definition));
    }
    release(effect);
    release(collection);
    release(factory);
    return result;
}

OMBRETTE_EXPORT acfRESULT ACFRegisterComponent(IACFUnknown*, acfUInt32, IACFUnknown** component)
{
    *component = nullptr;
    return ACF_OK;
}

OMBRETTE_EXPORT acfRESULT ACFGetClassFactory(IACFUnknown*, const acfCLSID&, const acfIID&, void** factory)
{
    *factory = nullptr;
    return AAX_ERROR_UNIMPLEMENTED;
}

OMBRETTE_EXPORT acfRESULT ACFCanUnloadNow(IACFUnknown*)
{
    // Returns the number of live effect and GUI objects as the result: 0 once all are gone, and
    // for example 1 while a leaked effect remains.
    return liveObjects.load();
}

OMBRETTE_EXPORT acfRESULT ACFGetSDKVersion(uint64_t* version)
{
    *version = 0x0000020100000001ull;
    return ACF_OK;
}
