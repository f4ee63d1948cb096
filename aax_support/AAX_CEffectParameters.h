// The base of the effect-parameters object: answers every host request over the parameter
// manager, the packet dispatcher, the controls-state chunk ('elck') and the wrappers of the host's
// controller, transport and automation services, which Initialize creates. Reference counting and
// interface queries are the ACF part's.
//
// Before Initialize and after Uninitialize the object holds no wrappers and no parameters: the
// parameter requests answer -20001, the chunk requests those of an effect without parameters, and
// GenerateCoefficients answers -20011 without posting. A null output address answers -20004.
#pragma once

#include "aax_support/AAX_CChunkDataParser.h"
#include "aax_support/AAX_CPacketDispatcher.h"
#include "aax_support/AAX_CParameterManager.h"
#include "aax_support/AAX_IEffectParameters.h"
#include "aax_support/AAX_IPacketHandler.h"
#include "aax_support/AAX_VAutomationDelegate.h"
#include "aax_support/AAX_VController.h"
#include "aax_support/AAX_VTransport.h"
#include "aax_support/CACFUnknown.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>

class AAX_CEffectParameters : public AAX_IEffectParameters, public CACFUnknown
{
public:
    static constexpr uint32_t kControlsChunkID = AAX_FourCC("elck");
    static constexpr const char* kControlsChunkName = "Complete Controls State";
    static constexpr const char* kMasterBypassID = "MasterBypassID";

    AAX_CEffectParameters();
    // Also gives back the host's interfaces when the host released the object uninitialised.
    ~AAX_CEffectParameters() override;

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    acfUInt32 AddRef() override;
    acfUInt32 Release() override;
    // Both effect-parameters IDs give the same interface.
    acfRESULT InternalQueryInterface(const acfIID& iid, void** interfaceOut) override;

    // A second Initialize without Uninitialize answers 0x8000FFFF and changes nothing.
    AAX_Result Initialize(IACFUnknown* hostUnknown) override;
    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(uint32_t type, const void* data, uint32_t size) override;
    AAX_Result GetNumberOfParameters(int32_t* count) const override;
    AAX_Result GetMasterBypassParameter(AAX_IString* parameterID) const override;
    AAX_Result GetParameterIsAutomatable(AAX_CParamID parameterID, bool* automatable) const override;
    AAX_Result GetParameterNumberOfSteps(AAX_CParamID parameterID, int32_t* steps) const override;
    AAX_Result GetParameterName(AAX_CParamID parameterID, AAX_IString* name) const override;
    AAX_Result GetParameterNameOfLength(AAX_CParamID parameterID, AAX_IString* name,
                                        int32_t maxLength) const override;
    AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID parameterID, double* value) const override;
    AAX_Result SetParameterDefaultNormalizedValue(AAX_CParamID parameterID, double value) override;
    AAX_Result GetParameterType(AAX_CParamID parameterID, int32_t* type) const override;
    AAX_Result GetParameterOrientation(AAX_CParamID parameterID, int32_t* orientation) const override;
    AAX_Result GetParameter(AAX_CParamID parameterID, AAX_IParameter** parameter) override;
    AAX_Result GetParameterIndex(AAX_CParamID parameterID, int32_t* index) const override;
    AAX_Result GetParameterIDFromIndex(int32_t index, AAX_IString* parameterID) const override;
    AAX_Result GetParameterValueInfo(AAX_CParamID parameterID, int32_t selector,
                                     int32_t* value) const override;
    AAX_Result GetParameterValueFromString(AAX_CParamID parameterID, double* value,
                                           const AAX_IString& valueString) const override;
    AAX_Result GetParameterStringFromValue(AAX_CParamID parameterID, double value, AAX_IString* valueString,
                                           int32_t maxLength) const override;
    AAX_Result GetParameterValueString(AAX_CParamID parameterID, AAX_IString* valueString,
                                       int32_t maxLength) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID parameterID, double* value) const override;
    AAX_Result SetParameterNormalizedValue(AAX_CParamID parameterID, double value) override;
    AAX_Result SetParameterNormalizedRelative(AAX_CParamID parameterID, double delta) override;
    AAX_Result TouchParameter(AAX_CParamID parameterID) override;
    AAX_Result ReleaseParameter(AAX_CParamID parameterID) override;
    AAX_Result UpdateParameterTouch(AAX_CParamID parameterID, bool touched) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID parameterID, double value,
                                              int32_t source) override;
    AAX_Result UpdateParameterNormalizedRelative(AAX_CParamID parameterID, double delta) override;
    AAX_Result GenerateCoefficients() override;
    AAX_Result ResetFieldData(int32_t fieldIndex, void* data, uint32_t size) const override;
    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, uint32_t* chunkID) const override;
    AAX_Result GetChunkSize(uint32_t chunkID, uint32_t* size) const override;
    AAX_Result GetChunk(uint32_t chunkID, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(uint32_t chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const override;
    AAX_Result GetNumberOfChanges(int32_t* changes) const override;
    AAX_Result TimerWakeup() override;
    AAX_Result GetCurveData(uint32_t curveType, const float* values, uint32_t count,
                            float* output) const override;
    AAX_Result GetCustomData(uint32_t blockID, uint32_t size, void* data, uint32_t* written) const override;
    AAX_Result SetCustomData(uint32_t blockID, uint32_t size, const void* data) override;
    AAX_Result DoMIDITransfers() override;
    AAX_Result RenderAudio_Hybrid(void* renderInfo) override;
    AAX_Result UpdateMIDINodes(int32_t fieldIndex, AAX_CMidiPacket& packet) override;
    AAX_Result UpdateControlMIDINodes(uint32_t nodeID, AAX_CMidiPacket& packet) override;

protected:
    // Creates the parameters and registers their packets; Initialize returns its result.
    virtual AAX_Result EffectInit();

    // Null before Initialize and after Uninitialize.
    AAX_IController* Controller() const { return mController.get(); }
    AAX_VTransport* Transport() const { return mTransport.get(); }
    AAX_IAutomationDelegate* AutomationDelegate() const { return mAutomationDelegate.get(); }
    AAX_CParameterManager& ParameterManager() { return mParameterManager; }
    const AAX_CParameterManager& ParameterManager() const { return mParameterManager; }
    // The parameter's value goes to the field's packet through the single-value generator.
    AAX_Result RegisterPacket(AAX_CParamID parameterID, int32_t fieldIndex);
    AAX_Result RegisterPacket(AAX_CParamID parameterID, int32_t fieldIndex,
                              const AAX_IPacketHandler& handler);
    // IDs left out of the controls-state chunk.
    std::set<std::string, std::less<>>& FilteredParameterIds() { return mFilteredParameterIds; }
    void IncrementChangeCount();
    // -20004 for a null pointer a request needs, otherwise what `act` answers with the object (0
    // when it answers nothing).
    template <typename Object, typename Act> static AAX_Result withObject(Object* object, Act act)
    {
        return answerWith(object, AAX_ERROR_NULL_OBJECT, act);
    }

private:
    // `absent` for a null object, otherwise what `act` answers with it (0 when it answers nothing).
    template <typename Object, typename Act>
    static AAX_Result answerWith(Object* object, AAX_Result absent, Act act)
    {
        if (object == nullptr)
        {
            return absent;
        }
        if constexpr (std::is_void_v<std::invoke_result_t<Act&, Object&>>)
        {
            act(*object);
            return AAX_SUCCESS;
        }
        else
        {
            return act(*object);
        }
    }
    AAX_IParameter* findParameter(AAX_CParamID parameterID) const;
    AAX_IParameter* findParameter(int32_t index) const;
    // -20001 when the ID or index names no parameter, otherwise what `act` answers with it.
    template <typename Key, typename Act> AAX_Result withParameter(Key key, Act act) const;
    // The output is checked before the parameter. A missing parameter leaves the output to
    // `missing`, which by default leaves it alone.
    template <typename Key, typename Output, typename Act>
    AAX_Result withParameter(Key key, Output* output, Act act) const;
    template <typename Key, typename Output, typename Act, typename Missing>
    AAX_Result withParameter(Key key, Output* output, Act act, Missing missing) const;
    bool isFiltered(AAX_CParamID parameterID) const;
    void buildControlsState() const;
    // The work of SetChunk and CompareActiveChunk once their pointers are checked.
    void applyControlsState(const AAX_SPlugInChunk& chunk);
    void compareControlsState(const AAX_SPlugInChunk& chunk, bool& isEqual) const;

    // Host threads and the core's threads apply updates at once: the count is atomic.
    std::atomic<int32_t> mChangeCount{0};
    // The chunk requests share the parser and the size; the host does not overlap them.
    mutable int32_t mControlsChunkSize = 0;
    mutable AAX_CChunkDataParser mChunkParser;
    AAX_CPacketDispatcher mPacketDispatcher;
    AAX_CParameterManager mParameterManager;
    std::set<std::string, std::less<>> mFilteredParameterIds;
    std::unique_ptr<AAX_VController> mController;
    std::unique_ptr<AAX_VTransport> mTransport;
    std::unique_ptr<AAX_VAutomationDelegate> mAutomationDelegate;
};
