/*
 * Implements the parameter side of the effect for the host: calls look a parameter up by ID or
 * index, act on it and turn the outcome into a result code. Initialize builds the host wrappers,
 * hands them to the parameter manager and the packet dispatcher and only then runs EffectInit;
 * Uninitialize undoes this. Value updates mark packets dirty and raise the change count, and
 * GenerateCoefficients has the dispatcher deal with them later. Saving, restoring and comparing
 * state share one chunk parser, whose contents each of them replaces. GetChunkSize must precede
 * GetChunk, which accepts only the size announced before.
 */
#include "aax_support/AAX_CEffectParameters.h"

#include "aax_support/AAX_CPacketHandler.h"
#include "aax_support/AAX_CString.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

constexpr uint32_t kPreviewNotification = AAX_FourCC("ASPv");
constexpr const char* kPreviewID = "PreviewID";

// A parameter's value through the first accessor it answers, in the order the controls-state
// records use: float, int32, bool, double, text.
struct ParameterValue
{
    enum class Kind
    {
        None,
        Float,
        Int32,
        Bool,
        Double,
        String
    };
    // None stays when the parameter answers no accessor; the state code then writes, reads and
    // compares nothing for it.
    Kind kind = Kind::None;
    float floatValue = 0.0f;
    int32_t int32Value = 0;
    bool boolValue = false;
    double doubleValue = 0.0;
    AAX_CString stringValue;
};

// The accessors are tried one after another and the first success fixes the kind. The order is
// part of the stored format: saving, restoring and comparing all pick the record type from this
// kind, so a parameter that began to answer an earlier accessor could look for another type of
// record.
ParameterValue readParameterValue(const AAX_IParameter& parameter)
{
    ParameterValue value;
    if (parameter.GetValueAsFloat(&value.floatValue))
    {
        value.kind = ParameterValue::Kind::Float;
    }
    else if (parameter.GetValueAsInt32(&value.int32Value))
    {
        value.kind = ParameterValue::Kind::Int32;
    }
    else if (parameter.GetValueAsBool(&value.boolValue))
    {
        value.kind = ParameterValue::Kind::Bool;
    }
    else if (parameter.GetValueAsDouble(&value.doubleValue))
    {
        value.kind = ParameterValue::Kind::Double;
    }
    else if (parameter.GetValueAsString(&value.stringValue))
    {
        value.kind = ParameterValue::Kind::String;
    }
    return value;
}

// Keeps the result of a relative change inside the normalized range: 0.9 + 0.25 gives 1.0, 0.1 -
// 0.25 gives 0.0.
double clampNormalized(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

// The key is a parameter ID or an index and picks the matching findParameter. These templates are
// defined here and not in a header, so other source files cannot instantiate them.
template <typename Key, typename Act> AAX_Result AAX_CEffectParameters::withParameter(Key key, Act act) const
{
    return answerWith(findParameter(key), AAX_ERROR_INVALID_PARAMETER_ID, act);
}

// For outputs that are to stay as they are when the parameter does not exist.
template <typename Key, typename Output, typename Act>
AAX_Result AAX_CEffectParameters::withParameter(Key key, Output* output, Act act) const
{
    return withParameter(key, output, act, [](Output&) {});
}

// The missing action runs before answerWith gets the null parameter, so a getter can put a
// definite value, such as false or an empty text, into its output although the call answers with
// an error.
template <typename Key, typename Output, typename Act, typename Missing>
AAX_Result AAX_CEffectParameters::withParameter(Key key, Output* output, Act act, Missing missing) const
{
    return withObject(output,
                      [&](Output& out)
                      {
                          AAX_IParameter* parameter = findParameter(key);
                          if (parameter == nullptr)
                          {
                              missing(out);
                          }
                          return answerWith(parameter, AAX_ERROR_INVALID_PARAMETER_ID,
                                            [&](AAX_IParameter& found) { return act(found, out); });
                      });
}

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters()
{
    // Named with its class because a virtual call in a destructor does not reach an override in a
    // derived class; whatever a derived Uninitialize adds must have run before. The host may
    // already have called Uninitialize, so it has to stand being run twice.
    AAX_CEffectParameters::Uninitialize();
}

acfRESULT AAX_CEffectParameters::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    return ControllingUnknown()->QueryInterface(iid, interfaceOut);
}

acfUInt32 AAX_CEffectParameters::AddRef()
{
    return ControllingUnknown()->AddRef();
}

acfUInt32 AAX_CEffectParameters::Release()
{
    return ControllingUnknown()->Release();
}

acfRESULT AAX_CEffectParameters::InternalQueryInterface(const acfIID& iid, void** interfaceOut)
{
    // Both versions of the interface get the same pointer, and the reference added here belongs to
    // the caller.
    if (interfaceOut != nullptr && (iid == IID_IAAXEffectParametersV1 || iid == IID_IAAXEffectParametersV2))
    {
        AAX_IACFEffectParameters_V2* answer = this;
        *interfaceOut = answer;
        answer->AddRef();
        return ACF_OK;
    }
    return CACFUnknown::InternalQueryInterface(iid, interfaceOut);
}

AAX_Result AAX_CEffectParameters::Initialize(IACFUnknown* hostUnknown)
{
    // The controller marks an initialized object; a second Initialize would replace wrappers that
    // the manager and the dispatcher still point to.
    if (mController != nullptr)
    {
        return ACF_E_UNEXPECTED;
    }
    mController = std::make_unique<AAX_VController>(hostUnknown);
    mAutomationDelegate = std::make_unique<AAX_VAutomationDelegate>(hostUnknown);
    mTransport = std::make_unique<AAX_VTransport>(hostUnknown);
    // From here on the manager and the dispatcher hold plain pointers to wrappers owned by this
    // object, so Uninitialize has to take them back before it deletes the wrappers.
    mParameterManager.Initialize(mAutomationDelegate.get());
    mPacketDispatcher.Initialize(mController.get(), this);

    // Runs once the manager and the dispatcher are ready, so an override can add parameters and
    // register packets.
    const AAX_Result result = EffectInit();
    // A failure returns with the wrappers in place, and Initialize then answers ACF_E_UNEXPECTED
    // until Uninitialize has run.
    if (result != AAX_SUCCESS)
    {
        return result;
    }
    AAX_CString bypassID;
    // Asked after EffectInit, where a derived class can add the bypass parameter. Its ID goes into
    // the filter, which keeps the bypass out of the saved, restored and compared state.
    GetMasterBypassParameter(&bypassID);
    mFilteredParameterIds.insert(bypassID.StdString());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // Parameters unregister while the automation delegate still exists.
    mParameterManager.RemoveAllParameters();
    // Nothing may reach the wrappers once they are gone.
    mParameterManager.Initialize(nullptr);
    mPacketDispatcher.Initialize(nullptr, this);
    mController.reset();
    mAutomationDelegate.reset();
    mTransport.reset();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(uint32_t type, const void* data, uint32_t size)
{
    if (type == kPreviewNotification)
    {
        AAX_IParameter* preview = findParameter(kPreviewID);
        // Needs the parameter and at least 4 bytes of data; anything else is passed over and still
        // answered with success.
        if (preview != nullptr && data != nullptr && size >= sizeof(uint32_t))
        {
            uint32_t word = 0;
            // Copied, not read through a cast pointer, because the host's data need not be aligned
            // for a 32-bit word.
            std::memcpy(&word, data, sizeof word);
            preview->SetValueWithBool(word != 0);
        }
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) const
{
    return withObject(count, [this](int32_t& output) { output = mParameterManager.NumParameters(); });
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(AAX_IString* parameterID) const
{
    // Answers with the fixed ID only when a parameter of that ID was really added.
    return withObject(parameterID, [this](AAX_IString& output)
                      { output.Set(findParameter(kMasterBypassID) != nullptr ? kMasterBypassID : ""); });
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID parameterID, bool* automatable) const
{
    return withParameter(
        parameterID, automatable,
        [](const AAX_IParameter& parameter, bool& output) { output = parameter.Automatable(); },
        [](bool& output) { output = false; });
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID parameterID, int32_t* steps) const
{
    return withParameter(parameterID, steps,
                         [](const AAX_IParameter& parameter, int32_t& output)
                         {
                             const uint32_t count = parameter.GetNumberOfSteps();
                             // The output is a signed count, so 0x80000000 steps and more are
                             // refused and the output stays untouched; a cast would have made them
                             // negative.
                             if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
                             {
                                 return AAX_ERROR_STEP_COUNT_TOO_LARGE;
                             }
                             output = static_cast<int32_t>(count);
                             return AAX_SUCCESS;
                         });
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID parameterID, AAX_IString* name) const
{
    return withParameter(
        parameterID, name,
        [](const AAX_IParameter& parameter, AAX_IString& output) { output.Set(parameter.Name().Get()); },
        [](AAX_IString& output) { output.Set(""); });
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamID parameterID, AAX_IString* name,
                                                           int32_t maxLength) const
{
    return withParameter(parameterID, name,
                         [maxLength](const AAX_IParameter& parameter, AAX_IString& output)
                         { output.Set(parameter.ShortenedName(maxLength).Get()); });
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID parameterID,
                                                                     double* value) const
{
    return withParameter(parameterID, value,
                         [](const AAX_IParameter& parameter, double& output)
                         { output = parameter.GetNormalizedDefaultValue(); });
}

AAX_Result AAX_CEffectParameters::SetParameterDefaultNormalizedValue(AAX_CParamID parameterID, double value)
{
    return withParameter(parameterID,
                         [value](AAX_IParameter& parameter) { parameter.SetNormalizedDefaultValue(value); });
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID parameterID, int32_t* type) const
{
    return withParameter(parameterID, type,
                         [](const AAX_IParameter& parameter, int32_t& output)
                         { output = parameter.GetType(); });
}

AAX_Result AAX_CEffectParameters::GetParameterOrientation(AAX_CParamID parameterID,
                                                          int32_t* orientation) const
{
    return withParameter(parameterID, orientation,
                         [](const AAX_IParameter& parameter, int32_t& output)
                         { output = parameter.GetOrientation(); });
}

AAX_Result AAX_CEffectParameters::GetParameter(AAX_CParamID parameterID, AAX_IParameter** parameter)
{
    return withParameter(
        parameterID, parameter, [](AAX_IParameter& found, AAX_IParameter*& output) { output = &found; },
        [](AAX_IParameter*& output) { output = nullptr; });
}

AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID parameterID, int32_t* index) const
{
    return withObject(index,
                      [&](int32_t& output)
                      {
                          // The output is written even on failure and then holds -1.
                          output = mParameterManager.GetParameterIndex(parameterID);
                          return output != -1 ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
                      });
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, AAX_IString* parameterID) const
{
    // The integer key picks the index overload of findParameter; for an index without a parameter
    // the output text is emptied.
    return withParameter(
        index, parameterID,
        [](const AAX_IParameter& parameter, AAX_IString& output) { output.Set(parameter.Identifier()); },
        [](AAX_IString& output) { output.Set(""); });
}

AAX_Result AAX_CEffectParameters::GetParameterValueInfo(AAX_CParamID /*parameterID*/, int32_t /*selector*/,
                                                        int32_t* value) const
{
    if (value != nullptr)
    {
        *value = 0;
    }
    return AAX_ERROR_UNIMPLEMENTED;
}

// The value's output may be null: the text is then only checked.
AAX_Result AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamID parameterID, double* value,
                                                              const AAX_IString& valueString) const
{
    return withParameter(parameterID,
                         [&](const AAX_IParameter& parameter)
                         {
                             return parameter.GetNormalizedValueFromString(AAX_CString(valueString.Get()),
                                                                           value)
                                        ? AAX_SUCCESS
                                        : AAX_ERROR_INVALID_STRING_CONVERSION;
                         });
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID parameterID, double value,
                                                              AAX_IString* valueString,
                                                              int32_t maxLength) const
{
    return withParameter(parameterID, valueString,
                         [value, maxLength](const AAX_IParameter& parameter, AAX_IString& output)
                         {
                             AAX_CString text;
                             // The text goes through a local string, so that a failed conversion
                             // leaves the host's output as it was.
                             if (!parameter.GetStringFromNormalizedValue(value, maxLength, text))
                             {
                                 return AAX_ERROR_INVALID_STRING_CONVERSION;
                             }
                             output.Set(text.Get());
                             return AAX_SUCCESS;
                         });
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID parameterID, AAX_IString* valueString,
                                                          int32_t maxLength) const
{
    return withParameter(parameterID, valueString,
                         [maxLength](const AAX_IParameter& parameter, AAX_IString& output)
                         {
                             AAX_CString text;
                             parameter.GetValueString(maxLength, &text);
                             output.Set(text.Get());
                         });
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID parameterID, double* value) const
{
    return withParameter(parameterID, value,
                         [](const AAX_IParameter& parameter, double& output)
                         { output = parameter.GetNormalizedValue(); });
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID parameterID, double value)
{
    // Unlike UpdateParameterNormalizedValue, this only passes the value to the parameter: no
    // packet is marked and no change is counted here.
    return withParameter(parameterID,
                         [value](AAX_IParameter& parameter) { parameter.SetNormalizedValue(value); });
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative(AAX_CParamID parameterID, double delta)
{
    double current = 0.0;
    // Through the table, so that a derived object's reading and writing take part.
    const AAX_Result result = GetParameterNormalizedValue(parameterID, &current);
    if (result != AAX_SUCCESS)
    {
        return result;
    }
    return SetParameterNormalizedValue(parameterID, clampNormalized(current + delta));
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID parameterID)
{
    return withParameter(parameterID, [](AAX_IParameter& parameter) { parameter.Touch(); });
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID parameterID)
{
    return withParameter(parameterID, [](AAX_IParameter& parameter) { parameter.Release(); });
}

AAX_Result AAX_CEffectParameters::UpdateParameterTouch(AAX_CParamID /*parameterID*/, bool /*touched*/)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID parameterID, double value,
                                                                 int32_t /*source*/)
{
    return withParameter(parameterID,
                         [&](AAX_IParameter& parameter)
                         {
                             // The value is stored first and the packet marked second, so a later
                             // Dispatch finds the new value. The change is counted even when
                             // SetDirty fails, and the caller gets SetDirty's result.
                             parameter.UpdateNormalizedValue(value);
                             const AAX_Result result = mPacketDispatcher.SetDirty(parameterID);
                             IncrementChangeCount();
                             return result;
                         });
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedRelative(AAX_CParamID parameterID, double delta)
{
    double current = 0.0;
    const AAX_Result result = GetParameterNormalizedValue(parameterID, &current);
    if (result != AAX_SUCCESS)
    {
        return result;
    }
    // This call has no source to pass on, so it gives 0, which the method above ignores.
    return UpdateParameterNormalizedValue(parameterID, clampNormalized(current + delta), 0);
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    // The dispatcher's controller is the wrapper that Uninitialize deletes.
    if (mController == nullptr)
    {
        return AAX_ERROR_NOT_INITIALIZED;
    }
    return mPacketDispatcher.Dispatch();
}

AAX_Result AAX_CEffectParameters::ResetFieldData(int32_t /*fieldIndex*/, void* data, uint32_t size) const
{
    if (data != nullptr)
    {
        // Zeroes the whole field whatever its index; a derived class must override this for a
        // field that needs other starting contents.
        std::memset(data, 0, size);
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) const
{
    return withObject(count, [](int32_t& output) { output = 1; });
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, uint32_t* chunkID) const
{
    return withObject(chunkID,
                      [index](uint32_t& output)
                      {
                          // The controls chunk at index 0 is the only one; any other index, a
                          // negative one too, clears the output and fails.
                          output = index == 0 ? kControlsChunkID : 0;
                          return index == 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
                      });
}

AAX_Result AAX_CEffectParameters::GetChunkSize(uint32_t chunkID, uint32_t* size) const
{
    return withObject(size,
                      [this, chunkID](uint32_t& output)
                      {
                          if (chunkID != kControlsChunkID)
                          {
                              output = 0;
                              return AAX_ERROR_INVALID_CHUNK_ID;
                          }
                          // Rebuilds the records from the current values, since the size depends
                          // on them: a text record grows with its text.
                          buildControlsState();
                          const int32_t dataSize = mChunkParser.GetChunkDataSize();
                          // Kept for GetChunk, which refuses to write when the size has changed in
                          // between. A failed size is kept as -1.
                          mControlsChunkSize = dataSize;
                          // Tested before the cast, because -1 would become 4294967295 and be
                          // announced as a size.
                          if (dataSize < 0)
                          {
                              return AAX_ERROR_INCORRECT_CHUNK_SIZE;
                          }
                          output = static_cast<uint32_t>(dataSize);
                          return AAX_SUCCESS;
                      });
}

AAX_Result AAX_CEffectParameters::GetChunk(uint32_t chunkID, AAX_SPlugInChunk* chunk) const
{
    if (chunkID != kControlsChunkID)
    {
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    return withObject(chunk,
                      [this](AAX_SPlugInChunk& output)
                      {
                          buildControlsState();
                          // The host allocated what the size request announced; a different size
                          // cannot be written.
                          const int32_t dataSize = mChunkParser.GetChunkDataSize();
                          // Number records have a fixed size, but a text that grows from 3 to 4
                          // characters between the two calls takes 8 bytes instead of 4 and ends
                          // here, while one growing from 2 to 3 still fits. 0 is never a computed
                          // size, as the header alone takes 4 bytes.
                          if (dataSize != mControlsChunkSize || mControlsChunkSize == 0)
                          {
                              return AAX_ERROR_INCORRECT_CHUNK_SIZE;
                          }
                          // buildControlsState has just cleared the parser, so this is -1.
                          output.fVersion = mChunkParser.GetChunkVersion();
                          std::memset(output.fName, 0, sizeof output.fName);
                          // One byte fewer than the field holds is copied at most, and the zeros
                          // set before end the name, as strncpy adds none to a name that fills its
                          // limit.
                          std::strncpy(output.fName, kControlsChunkName, sizeof output.fName - 1);
                          return mChunkParser.GetChunkData(&output);
                      });
}

AAX_Result AAX_CEffectParameters::SetChunk(uint32_t chunkID, const AAX_SPlugInChunk* chunk)
{
    // Tests the ID the host passes, not the one inside the chunk.
    if (chunkID != kControlsChunkID)
    {
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    return withObject(chunk, [this](const AAX_SPlugInChunk& record) { applyControlsState(record); });
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const
{
    return withObject(
        chunk, [this, isEqual](const AAX_SPlugInChunk& record)
        { return withObject(isEqual, [&](bool& equal) { compareControlsState(record, equal); }); });
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* changes) const
{
    return withObject(changes,
                      [this](int32_t& output)
                      {
                          const int32_t count = mChangeCount.load(std::memory_order_relaxed);
                          if (count >= 0)
                          {
                              output = count;
                          }
                      });
}

AAX_Result AAX_CEffectParameters::TimerWakeup()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetCurveData(uint32_t /*curveType*/, const float* /*values*/,
                                               uint32_t /*count*/, float* /*output*/) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetCustomData(uint32_t /*blockID*/, uint32_t /*size*/, void* /*data*/,
                                                uint32_t* written) const
{
    if (written != nullptr)
    {
        *written = 0;
    }
    // Success with 0 bytes written: this class has no custom data.
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetCustomData(uint32_t /*blockID*/, uint32_t /*size*/, const void* /*data*/)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::DoMIDITransfers()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::RenderAudio_Hybrid(void* /*renderInfo*/)
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::UpdateMIDINodes(int32_t /*fieldIndex*/, AAX_CMidiPacket& /*packet*/)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateControlMIDINodes(uint32_t /*nodeID*/, AAX_CMidiPacket& /*packet*/)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::EffectInit()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::RegisterPacket(AAX_CParamID parameterID, int32_t fieldIndex)
{
    // Without a handler from the caller, the packet is built by GenerateSingleValuePacket of this
    // object's own dispatcher, so the handler must not outlive this object.
    return RegisterPacket(parameterID, fieldIndex,
                          AAX_CPacketHandler<AAX_CPacketDispatcher>(
                              &mPacketDispatcher, &AAX_CPacketDispatcher::GenerateSingleValuePacket));
}

AAX_Result AAX_CEffectParameters::RegisterPacket(AAX_CParamID parameterID, int32_t fieldIndex,
                                                 const AAX_IPacketHandler& handler)
{
    return mPacketDispatcher.RegisterPacket(parameterID, fieldIndex, handler);
}

void AAX_CEffectParameters::IncrementChangeCount()
{
    // Wraps to negative after 2^31 changes instead of overflowing; GetNumberOfChanges then
    // leaves its output alone.
    mChangeCount.fetch_add(1, std::memory_order_relaxed); // atomic arithmetic wraps, never overflows
}

AAX_IParameter* AAX_CEffectParameters::findParameter(AAX_CParamID parameterID) const
{
    return mParameterManager.GetParameterByID(parameterID);
}

AAX_IParameter* AAX_CEffectParameters::findParameter(int32_t index) const
{
    return mParameterManager.GetParameter(index);
}

bool AAX_CEffectParameters::isFiltered(AAX_CParamID parameterID) const
{
    // Null is tested first, because a string lookup cannot take it. Counting it as filtered also
    // keeps parameters without an ID out of the stored state.
    return parameterID == nullptr || mFilteredParameterIds.find(parameterID) != mFilteredParameterIds.end();
}

// Replaces the parser's records with one for each stored parameter, in index order.
// applyControlsState and compareControlsState walk the parameters in the same order, so with an
// unchanged set of parameters a lookup hits at its first comparison.
void AAX_CEffectParameters::buildControlsState() const
{
    mChunkParser.Clear();
    int32_t count = 0;
    // The count comes from a virtual method but the parameters from the manager, so the loop skips
    // an index for which the manager has none.
    GetNumberOfParameters(&count);
    for (int32_t k = 0; k < count; ++k)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(k);
        if (parameter == nullptr || isFiltered(parameter->Identifier()))
        {
            continue;
        }
        const AAX_CParamID id = parameter->Identifier();
        const ParameterValue value = readParameterValue(*parameter);
        switch (value.kind)
        {
        case ParameterValue::Kind::Float:
            // Widening a float to double loses nothing, so narrowing it on restore gives back the
            // same value.
            mChunkParser.AddDouble(id, static_cast<double>(value.floatValue));
            break;
        case ParameterValue::Kind::Int32:
            mChunkParser.AddInt32(id, value.int32Value);
            break;
        case ParameterValue::Kind::Bool:
            // A bool has no record type of its own: it is stored as int32 1 or 0, and any nonzero
            // value reads back as true.
            mChunkParser.AddInt32(id, value.boolValue ? 1 : 0);
            break;
        case ParameterValue::Kind::Double:
            mChunkParser.AddDouble(id, value.doubleValue);
            break;
        case ParameterValue::Kind::String:
            mChunkParser.AddString(id, value.stringValue);
            break;
        case ParameterValue::Kind::None:
            break;
        }
    }
}

// Loads the records, then walks the parameters and not the records: a record without a parameter
// is ignored, and a parameter without a matching record keeps its value.
void AAX_CEffectParameters::applyControlsState(const AAX_SPlugInChunk& chunk)
{
    mChunkParser.LoadChunk(&chunk);
    int32_t count = 0;
    GetNumberOfParameters(&count);
    for (int32_t k = 0; k < count; ++k)
    {
        AAX_IParameter* parameter = mParameterManager.GetParameter(k);
        if (parameter == nullptr || isFiltered(parameter->Identifier()))
        {
            continue;
        }
        const AAX_CParamID id = parameter->Identifier();
        // The kind comes from the parameter as it is now, not from the chunk. If the record found
        // is of another type, the Find call fails and the parameter is not set.
        switch (readParameterValue(*parameter).kind)
        {
        case ParameterValue::Kind::Float:
            if (double value = 0.0; mChunkParser.FindDouble(id, &value))
            {
                parameter->SetValueWithFloat(static_cast<float>(value));
            }
            break;
        case ParameterValue::Kind::Int32:
            if (int32_t value = 0; mChunkParser.FindInt32(id, &value))
            {
                parameter->SetValueWithInt32(value);
            }
            break;
        case ParameterValue::Kind::Bool:
            if (int32_t value = 0; mChunkParser.FindInt32(id, &value))
            {
                parameter->SetValueWithBool(value != 0);
            }
            break;
        case ParameterValue::Kind::Double:
            if (double value = 0.0; mChunkParser.FindDouble(id, &value))
            {
                parameter->SetValueWithDouble(value);
            }
            break;
        case ParameterValue::Kind::String:
            if (AAX_CString value; mChunkParser.FindString(id, &value))
            {
                parameter->SetValueWithString(value);
            }
            break;
        case ParameterValue::Kind::None:
            break;
        }
    }
}

// Ends at the first difference. A parameter whose record is missing or of another type counts as
// different, while filtered parameters and those of no kind are left out. Loading the chunk
// replaces the records of the shared parser although the method is const.
void AAX_CEffectParameters::compareControlsState(const AAX_SPlugInChunk& chunk, bool& isEqual) const
{
    if (chunk.fChunkID != kControlsChunkID)
    {
        // A chunk with another ID is not compared at all and is reported as equal.
        isEqual = true;
        return;
    }
    // Set before the loop, whose early return leaves it as the answer; true is written only when
    // there are no parameters or when the loop has found no difference.
    isEqual = false;
    mChunkParser.LoadChunk(&chunk);
    int32_t count = 0;
    GetNumberOfParameters(&count);
    if (count < 1)
    {
        isEqual = true;
        return;
    }
    for (int32_t k = 0; k < count; ++k)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(k);
        if (parameter == nullptr || isFiltered(parameter->Identifier()))
        {
            continue;
        }
        const AAX_CParamID id = parameter->Identifier();
        const ParameterValue current = readParameterValue(*parameter);
        // Stays true for the None kind, for which buildControlsState writes no record.
        bool same = true;
        // Single-precision IEEE comparisons: a NaN never equals.
        switch (current.kind)
        {
        case ParameterValue::Kind::Float:
        {
            double stored = 0.0;
            // A float is stored widened, so the record is narrowed back before the comparison:
            // 0.1f is stored as about 0.10000000149 and narrows to 0.1f again.
            same = mChunkParser.FindDouble(id, &stored) && current.floatValue == static_cast<float>(stored);
            break;
        }
        case ParameterValue::Kind::Int32:
        {
            int32_t stored = 0;
            same = mChunkParser.FindInt32(id, &stored) && current.int32Value == stored;
            break;
        }
        case ParameterValue::Kind::Bool:
        {
            int32_t stored = 0;
            same = mChunkParser.FindInt32(id, &stored) && current.boolValue == (stored != 0);
            break;
        }
        case ParameterValue::Kind::Double:
        {
            double stored = 0.0;
            // Compared as floats, so differences below single precision do not count: 0.5 and
            // 0.5000000001 are equal.
            same = mChunkParser.FindDouble(id, &stored) &&
                   static_cast<float>(current.doubleValue) == static_cast<float>(stored);
            break;
        }
        case ParameterValue::Kind::String:
        {
            AAX_CString stored;
            same = mChunkParser.FindString(id, &stored) && stored.StdString() == current.stringValue.Get();
            break;
        }
        case ParameterValue::Kind::None:
            break;
        }
        if (!same)
        {
            return;
        }
    }
    isEqual = true;
}
