// The effect-parameters interface the plug-in answers to the host. Version 2 extends version 1's
// table; the plug-in answers both IDs with the same object.
#pragma once

#include "AAX_IMIDINode.h"
#include "AAX_SPlugInChunk.h"
#include "IACFUnknown.h"
#include "aax_support/AAX_IString.h"
#include "aax_support/AAX_Types.h"

class AAX_IParameter;

// {964E333D-334C-533F-C2C7-3834C3C23E3E}
constexpr acfUID IID_IAAXEffectParametersV1 = {
    0x964E333D, 0x334C, 0x533F, {0xC2, 0xC7, 0x38, 0x34, 0xC3, 0xC2, 0x3E, 0x3E}};
// {F1F47D06-308F-4CC5-9C7C-50A83F8AB813}
constexpr acfUID IID_IAAXEffectParametersV2 = {
    0xF1F47D06, 0x308F, 0x4CC5, {0x9C, 0x7C, 0x50, 0xA8, 0x3F, 0x8A, 0xB8, 0x13}};

// Slots 3 to 43 of the table, behind the three of IACFUnknown. Version 2 continues at 44, so even
// a method appended at the end here would push DoMIDITransfers to 45 and break callers that go by
// position. Keep method names distinct too: some compilers group overloaded virtual functions
// instead of following declaration order.
class AAX_IACFEffectParameters : public IACFUnknown
{
public:
    virtual AAX_Result Initialize(IACFUnknown* hostUnknown) = 0;                                         // 3
    virtual AAX_Result Uninitialize() = 0;                                                               // 4
    virtual AAX_Result NotificationReceived(uint32_t type, const void* data, uint32_t size) = 0;         // 5
    virtual AAX_Result GetNumberOfParameters(int32_t* count) const = 0;                                  // 6
    virtual AAX_Result GetMasterBypassParameter(AAX_IString* parameterID) const = 0;                     // 7
    virtual AAX_Result GetParameterIsAutomatable(AAX_CParamID parameterID, bool* automatable) const = 0; // 8
    virtual AAX_Result GetParameterNumberOfSteps(AAX_CParamID parameterID, int32_t* steps) const = 0;    // 9
    virtual AAX_Result GetParameterName(AAX_CParamID parameterID, AAX_IString* name) const = 0;          // 10
    virtual AAX_Result GetParameterNameOfLength(AAX_CParamID parameterID, AAX_IString* name,
                                                int32_t maxLength) const = 0; // 11
    // Normalized values run from 0.0 to 1.0 whatever the parameter's real unit. On a linear range
    // of -20 to 20, for example, 0.5 stands for 0.
    virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID parameterID,
                                                          double* value) const = 0;                    // 12
    virtual AAX_Result SetParameterDefaultNormalizedValue(AAX_CParamID parameterID, double value) = 0; // 13
    virtual AAX_Result GetParameterType(AAX_CParamID parameterID, int32_t* type) const = 0;            // 14
    virtual AAX_Result GetParameterOrientation(AAX_CParamID parameterID,
                                               int32_t* orientation) const = 0;                    // 15
    // Not const, unlike the getters around it: the pointer handed out gives the caller write
    // access to the parameter.
    virtual AAX_Result GetParameter(AAX_CParamID parameterID, AAX_IParameter** parameter) = 0;     // 16
    virtual AAX_Result GetParameterIndex(AAX_CParamID parameterID, int32_t* index) const = 0;      // 17
    virtual AAX_Result GetParameterIDFromIndex(int32_t index, AAX_IString* parameterID) const = 0; // 18
    virtual AAX_Result GetParameterValueInfo(AAX_CParamID parameterID, int32_t selector,
                                             int32_t* value) const = 0; // 19
    virtual AAX_Result GetParameterValueFromString(AAX_CParamID parameterID, double* value,
                                                   const AAX_IString& valueString) const = 0; // 20
    virtual AAX_Result GetParameterStringFromValue(AAX_CParamID parameterID, double value,
                                                   AAX_IString* valueString,
                                                   int32_t maxLength) const = 0; // 21
    virtual AAX_Result GetParameterValueString(AAX_CParamID parameterID, AAX_IString* valueString,
                                               int32_t maxLength) const = 0;                           // 22
    virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID parameterID, double* value) const = 0; // 23
    // In AAX a Set call is a request that passes through the host's automation, and the host
    // replies with the matching Update call, which carries the value to apply. Keep the two paths
    // apart, or an update can trigger a fresh request.
    virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID parameterID, double value) = 0;        // 24
    virtual AAX_Result SetParameterNormalizedRelative(AAX_CParamID parameterID, double delta) = 0;     // 25
    // Touch and release bracket one edit gesture, such as a mouse press and its release on a
    // control. They belong in pairs, because an unreleased touch leaves the control held as far as
    // automation is concerned.
    virtual AAX_Result TouchParameter(AAX_CParamID parameterID) = 0;                                   // 26
    virtual AAX_Result ReleaseParameter(AAX_CParamID parameterID) = 0;                                 // 27
    virtual AAX_Result UpdateParameterTouch(AAX_CParamID parameterID, bool touched) = 0;               // 28
    virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID parameterID, double value,
                                                      int32_t source) = 0;                            // 29
    virtual AAX_Result UpdateParameterNormalizedRelative(AAX_CParamID parameterID, double delta) = 0; // 30
    virtual AAX_Result GenerateCoefficients() = 0;                                                    // 31
    // The field index is the one given when the component's fields were registered, for example
    // with AddPrivateData. The method is const: it fills the memory passed in, at most size bytes,
    // and not the object's own state.
    virtual AAX_Result ResetFieldData(int32_t fieldIndex, void* data, uint32_t size) const = 0;       // 32
    virtual AAX_Result GetNumberOfChunks(int32_t* count) const = 0;                                   // 33
    // Indices run from 0 to the count from GetNumberOfChunks less one. The ID obtained here is the
    // key for GetChunkSize, GetChunk and SetChunk.
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, uint32_t* chunkID) const = 0;               // 34
    virtual AAX_Result GetChunkSize(uint32_t chunkID, uint32_t* size) const = 0;                      // 35
    // A chunk is usually longer than its declared type, since fData is declared with one byte but
    // holds fSize of them. With 100 bytes of data the record spans 56 + 100 = 156 bytes. sizeof
    // gives 60 because of padding, so use AAX_kChunkHeaderSize for the size arithmetic.
    virtual AAX_Result GetChunk(uint32_t chunkID, AAX_SPlugInChunk* chunk) const = 0;                 // 36
    virtual AAX_Result SetChunk(uint32_t chunkID, const AAX_SPlugInChunk* chunk) = 0;                 // 37
    virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const = 0;    // 38
    virtual AAX_Result GetNumberOfChanges(int32_t* changes) const = 0;                                // 39
    virtual AAX_Result TimerWakeup() = 0;                                                             // 40
    virtual AAX_Result GetCurveData(uint32_t curveType, const float* values, uint32_t count,
                                    float* output) const = 0; // 41
    // size is the room at data, while written reports how many bytes were put there; the two can
    // differ.
    virtual AAX_Result GetCustomData(uint32_t blockID, uint32_t size, void* data,
                                     uint32_t* written) const = 0;                           // 42
    virtual AAX_Result SetCustomData(uint32_t blockID, uint32_t size, const void* data) = 0; // 43

protected:
    ~AAX_IACFEffectParameters() = default;
};

// Single inheritance places the version 1 table first, so slots 3 to 43 keep their positions and
// one object pointer serves both interface IDs. A second base class with virtual functions, or a
// change of base order, could break that. New methods may go only into a further version with its
// own ID.
class AAX_IACFEffectParameters_V2 : public AAX_IACFEffectParameters
{
public:
    virtual AAX_Result DoMIDITransfers() = 0;                                                // 44
    virtual AAX_Result RenderAudio_Hybrid(void* renderInfo) = 0;                             // 45
    // Here the node is named by its field index, as in AddMIDINode; UpdateControlMIDINodes below
    // uses the node ID given to AddControlMIDINode. The two numbers are not interchangeable,
    // although both are 32-bit integers and convert silently.
    virtual AAX_Result UpdateMIDINodes(int32_t fieldIndex, AAX_CMidiPacket& packet) = 0;     // 46
    virtual AAX_Result UpdateControlMIDINodes(uint32_t nodeID, AAX_CMidiPacket& packet) = 0; // 47

protected:
    ~AAX_IACFEffectParameters_V2() = default;
};
