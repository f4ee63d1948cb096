// The host's registration objects: collection, effect descriptor, component descriptor and
// property map, with their class and interface IDs. Slots count each interface's own table.
#pragma once

#include "IACFUnknown.h"

// {00EEF015-7FD0-11D6-8485-00306542A024}
constexpr acfUID AAXCompatibleID_PluginDefinition = {
    0x00EEF015, 0x7FD0, 0x11D6, {0x84, 0x85, 0x00, 0x30, 0x65, 0x42, 0xA0, 0x24}};
// {89882C2D-77BC-42EF-707B-7981B7BD0CCA}
constexpr acfUID AAXCompatibleID_ACFCollection = {
    0x89882C2D, 0x77BC, 0x42EF, {0x70, 0x7B, 0x79, 0x81, 0xB7, 0xBD, 0x0C, 0xCA}};
// {96D42C2D-EBBC-41DF-B1AB-9991A2EE0CCA}
constexpr acfUID IID_IAAXCollection = {
    0x96D42C2D, 0xEBBC, 0x41DF, {0xB1, 0xAB, 0x99, 0x91, 0xA2, 0xEE, 0x0C, 0xCA}};
// {89872C2D-75BC-423F-401B-F9A1BAAD0CCA}
constexpr acfUID AAXCompatibleID_ACFEffectDescriptor = {
    0x89872C2D, 0x75BC, 0x423F, {0x40, 0x1B, 0xF9, 0xA1, 0xBA, 0xAD, 0x0C, 0xCA}};
// {96D42C2D-EBBC-41EF-D1CB-499442E40FDA}
constexpr acfUID IID_IAAXEffectDescriptor = {
    0x96D42C2D, 0xEBBC, 0x41EF, {0xD1, 0xCB, 0x49, 0x94, 0x42, 0xE4, 0x0F, 0xDA}};
// {41ECCC52-416B-4072-84BD-40B05210A74C}
constexpr acfUID IID_IAAXEffectDescriptorV2 = {
    0x41ECCC52, 0x416B, 0x4072, {0x84, 0xBD, 0x40, 0xB0, 0x52, 0x10, 0xA7, 0x4C}};
// {94872C3D-95BC-413D-D0DB-D9B12AAD0CCA}
constexpr acfUID AAXCompatibleID_ACFComponentDescriptor = {
    0x94872C3D, 0x95BC, 0x413D, {0xD0, 0xDB, 0xD9, 0xB1, 0x2A, 0xAD, 0x0C, 0xCA}};
// {96E42C2D-E2BC-51EF-61C7-48994AEB0CDA}
constexpr acfUID IID_IAAXComponentDescriptor = {
    0x96E42C2D, 0xE2BC, 0x51EF, {0x61, 0xC7, 0x48, 0x99, 0x4A, 0xEB, 0x0C, 0xDA}};
// {1895259E-AAA9-4F0F-A985-149837B76F89}
constexpr acfUID IID_IAAXComponentDescriptorV2 = {
    0x1895259E, 0xAAA9, 0x4F0F, {0xA9, 0x85, 0x14, 0x98, 0x37, 0xB7, 0x6F, 0x89}};
// {A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA}
constexpr acfUID AAXCompatibleID_ACFPropertyMap = {
    0xA587AD3D, 0xD53C, 0x4ADC, {0xD0, 0xDD, 0xD9, 0xD1, 0x2D, 0xDD, 0xDC, 0xDA}};
// {96EE2C2D-EECC-5EFF-E2D7-E849E3E2EEEE}
constexpr acfUID IID_IAAXPropertyMap = {
    0x96EE2C2D, 0xEECC, 0x5EFF, {0xE2, 0xD7, 0xE8, 0x49, 0xE3, 0xE2, 0xEE, 0xEE}};
// {7177DF80-7C9C-11E2-B92A-0800200C9A66}
constexpr acfUID IID_IAAXPropertyMapV2 = {
    0x7177DF80, 0x7C9C, 0x11E2, {0xB9, 0x2A, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66}};

// Properties are pairs of a 32-bit ID and a 32-bit value. The same map type describes a
// collection, an effect, a meter and a processing procedure, each of which takes a pointer to one.
class AAX_IACFPropertyMap : public IACFUnknown
{
public:
    // Returns a truth value, not an acfRESULT: nonzero means success here, whereas ACF_OK is 0.
    // Comparing the return with ACF_OK would turn the answer round.
    virtual acfBool GetProperty(uint32_t property, int32_t* value) const = 0; // 3
    virtual acfRESULT AddProperty(uint32_t property, int32_t value) = 0;      // 4
    virtual acfRESULT RemoveProperty(uint32_t property) = 0;                  // 5

protected:
    ~AAX_IACFPropertyMap() = default;
};

// Version 1's table ends at slot 5. Obtain this type by asking QueryInterface for
// IID_IAAXPropertyMapV2; casting a version 1 pointer instead could call past the end of its table.
class AAX_IACFPropertyMap_V2 : public AAX_IACFPropertyMap
{
public:
    virtual acfRESULT AddPropertyWithIDArray(uint32_t property, const acfUID* ids, uint32_t count) = 0; // 6
    // Hands back a pointer to the IDs and their count instead of filling a buffer of the caller's.
    // The array is const and does not belong to the caller, who must neither change nor free it.
    virtual acfBool GetPropertyWithIDArray(uint32_t property, const acfUID** ids,
                                           uint32_t* count) const = 0; // 7

protected:
    ~AAX_IACFPropertyMap_V2() = default;
};

// Describes the context that the processing procedure receives. Each field index names one
// pointer-sized slot of that context, so a field registered with index 3 is read from slot 3. The
// indices registered here and those used while rendering must therefore agree, and nothing in
// these signatures checks it.
class AAX_IACFComponentDescriptor : public IACFUnknown
{
public:
    virtual acfRESULT Clear() = 0;                                                                    // 3
    virtual acfRESULT AddReservedField(int32_t fieldIndex, uint32_t fieldType) = 0;                   // 4
    virtual acfRESULT AddAudioIn(int32_t fieldIndex) = 0;                                             // 5
    virtual acfRESULT AddAudioOut(int32_t fieldIndex) = 0;                                            // 6
    virtual acfRESULT AddAudioBufferLength(int32_t fieldIndex) = 0;                                   // 7
    virtual acfRESULT AddSampleRate(int32_t fieldIndex) = 0;                                          // 8
    virtual acfRESULT AddClock(int32_t fieldIndex) = 0;                                               // 9
    virtual acfRESULT AddSideChainIn(int32_t fieldIndex) = 0;                                         // 10
    virtual acfRESULT AddDataInPort(int32_t fieldIndex, uint32_t packetSize, int32_t portType) = 0;   // 11
    virtual acfRESULT AddAuxOutputStem(int32_t fieldIndex, int32_t stemFormat, const char* name) = 0; // 12
    virtual acfRESULT AddPrivateData(int32_t fieldIndex, int32_t dataSize, uint32_t options) = 0;     // 13
    virtual acfRESULT AddDmaInstance(int32_t fieldIndex, int32_t mode) = 0;                           // 14
    virtual acfRESULT AddMIDINode(int32_t fieldIndex, int32_t nodeType, const char* nodeName,
                                  uint32_t channelMask) = 0; // 15
    // processProc is untyped, so the compiler cannot check it: it must have the AAX_CProcessProc
    // signature, which takes the begin and end of a range of contexts. The ID assigned to the
    // procedure comes back through procIDOut.
    virtual acfRESULT AddProcessProc_Native(void* processProc, AAX_IACFPropertyMap* properties,
                                            void* instanceInitProc, void* backgroundProc,
                                            uint32_t* procIDOut) = 0; // 16
    // The DSP code is in a separate library, so its procedures are given as symbol names to look
    // up there, not as function pointers as in the native variant.
    virtual acfRESULT AddProcessProc_TI(const char* dllName, const char* processProcSymbol,
                                        AAX_IACFPropertyMap* properties, const char* instanceInitSymbol,
                                        const char* backgroundSymbol, uint32_t* procIDOut) = 0;    // 17
    // meterIDs must hold at least count entries. They are the IDs that the effect describes with
    // AddMeterDescription.
    virtual acfRESULT AddMeters(int32_t fieldIndex, const uint32_t* meterIDs, uint32_t count) = 0; // 18

protected:
    ~AAX_IACFComponentDescriptor() = default;
};

// Has an interface ID of its own, so query for IID_IAAXComponentDescriptorV2 before using slot 19.
class AAX_IACFComponentDescriptor_V2 : public AAX_IACFComponentDescriptor
{
public:
    virtual acfRESULT AddTemporaryData(int32_t fieldIndex, uint32_t dataElementSize) = 0; // 19

protected:
    ~AAX_IACFComponentDescriptor_V2() = default;
};

// The middle level of registration: component descriptors go into an effect descriptor through
// AddComponent, and the effect descriptor goes into the collection through AddEffect.
class AAX_IACFEffectDescriptor : public IACFUnknown
{
public:
    virtual acfRESULT AddComponent(AAX_IACFComponentDescriptor* component) = 0;                   // 3
    virtual acfRESULT AddName(const char* name) = 0;                                              // 4
    virtual acfRESULT AddCategory(uint32_t category) = 0;                                         // 5
    virtual acfRESULT AddCategoryBypassParameter(uint32_t category, const char* parameterID) = 0; // 6
    // procID tells the host which signature to assume for the untyped pointer: 0 for
    // AAX_CreateEffectParametersProc, 1 for AAX_CreateEffectGUIProc. A pointer passed with the
    // wrong ID compiles but is called as the wrong kind of factory.
    virtual acfRESULT AddProcPtr(void* procPtr, uint32_t procID) = 0;                             // 7
    virtual acfRESULT SetProperties(AAX_IACFPropertyMap* properties) = 0;                         // 8
    virtual acfRESULT AddResourceInfo(int32_t resourceType, const char* fileName) = 0;            // 9
    virtual acfRESULT AddMeterDescription(uint32_t meterID, const char* name,
                                          AAX_IACFPropertyMap* properties) = 0; // 10

protected:
    ~AAX_IACFEffectDescriptor() = default;
};

// Reached through IID_IAAXEffectDescriptorV2; slot 11 follows directly on version 1's last slot,
// 10.
class AAX_IACFEffectDescriptor_V2 : public AAX_IACFEffectDescriptor
{
public:
    virtual acfRESULT AddControlMIDINode(uint32_t nodeID, int32_t nodeType, const char* nodeName,
                                         uint32_t channelMask) = 0; // 11

protected:
    ~AAX_IACFEffectDescriptor_V2() = default;
};

class AAX_IACFCollection : public IACFUnknown
{
public:
    // The four reserved methods hold slots 3 to 6 open. Without them AddEffect would move from
    // slot 7 to slot 3, and the calls after it would go wrong in the same way.
    virtual acfRESULT Reserved3() = 0;                                                                 // 3
    virtual acfRESULT Reserved4() = 0;                                                                 // 4
    virtual acfRESULT Reserved5() = 0;                                                                 // 5
    virtual acfRESULT Reserved6() = 0;                                                                 // 6
    // effectID is the text key of the effect within the package, separate from the display names
    // given to the descriptor with AddName.
    virtual acfRESULT AddEffect(const char* effectID, AAX_IACFEffectDescriptor* effectDescriptor) = 0; // 7
    virtual acfRESULT SetManufacturerName(const char* name) = 0;                                       // 8
    virtual acfRESULT AddPackageName(const char* name) = 0;                                            // 9
    virtual acfRESULT SetPackageVersion(uint32_t version) = 0;                                         // 10
    virtual acfRESULT SetProperties(AAX_IACFPropertyMap* properties) = 0;                              // 11

protected:
    ~AAX_IACFCollection() = default;
};
