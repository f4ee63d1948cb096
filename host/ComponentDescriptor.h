// The host's component descriptor: one processing component of an effect, with the fields of
// its render context and its processing procedures.
#pragma once

#include "RefCounted.h"
#include "Registry.h"
#include "aax_support/acf/AAX_IACFRegistration.h"

#include <memory>

namespace aaxhost
{

// One class implements both interface versions; answersV2 only decides whether a query for V2
// succeeds. What the calls declare gathers in the ComponentRecord, which outlives the descriptor
// if others still hold it.
class ComponentDescriptor final : public RefCounted<AAX_IACFComponentDescriptor_V2>
{
public:
    // The registry must not be null: the constructor registers the object there and the destructor
    // removes it.
    ComponentDescriptor(std::shared_ptr<Registry> registry, bool answersV2);
    ~ComponentDescriptor() override;

    // Gives the shared record itself, not a copy, so later Add calls show through it.
    const std::shared_ptr<ComponentRecord>& record() const { return component; }

    acfRESULT QueryInterface(const acfIID& iid, void** interfaceOut) override;
    // Empties the fields and procedures but not the call log.
    acfRESULT Clear() override;
    acfRESULT AddReservedField(int32_t fieldIndex, uint32_t fieldType) override;
    acfRESULT AddAudioIn(int32_t fieldIndex) override;
    acfRESULT AddAudioOut(int32_t fieldIndex) override;
    acfRESULT AddAudioBufferLength(int32_t fieldIndex) override;
    acfRESULT AddSampleRate(int32_t fieldIndex) override;
    acfRESULT AddClock(int32_t fieldIndex) override;
    acfRESULT AddSideChainIn(int32_t fieldIndex) override;
    acfRESULT AddDataInPort(int32_t fieldIndex, uint32_t packetSize, int32_t portType) override;
    acfRESULT AddAuxOutputStem(int32_t fieldIndex, int32_t stemFormat, const char* name) override;
    acfRESULT AddPrivateData(int32_t fieldIndex, int32_t dataSize, uint32_t options) override;
    acfRESULT AddDmaInstance(int32_t fieldIndex, int32_t mode) override;
    acfRESULT AddMIDINode(int32_t fieldIndex, int32_t nodeType, const char* nodeName,
                          uint32_t channelMask) override;
    // Needs a process procedure; the other pointers, the map and procIDOut may be null.
    acfRESULT AddProcessProc_Native(void* processProc, AAX_IACFPropertyMap* properties,
                                    void* instanceInitProc, void* backgroundProc,
                                    uint32_t* procIDOut) override;
    acfRESULT AddProcessProc_TI(const char* dllName, const char* processProcSymbol,
                                AAX_IACFPropertyMap* properties, const char* instanceInitSymbol,
                                const char* backgroundSymbol, uint32_t* procIDOut) override;
    // The IDs are copied; a null list is accepted only with a count of 0.
    acfRESULT AddMeters(int32_t fieldIndex, const uint32_t* meterIDs, uint32_t count) override;
    acfRESULT AddTemporaryData(int32_t fieldIndex, uint32_t dataElementSize) override;

private:
    // Both helpers take the call's text and log it, even when they then refuse the record.
    acfRESULT addField(FieldRecord field, std::string call);
    acfRESULT addProc(ProcessProcRecord proc, AAX_IACFPropertyMap* properties, uint32_t* procIDOut,
                      std::string call);

    std::shared_ptr<Registry> registry;
    // Created before the constructor body runs, which hands it to the registry.
    std::shared_ptr<ComponentRecord> component = std::make_shared<ComponentRecord>();
    bool answersV2;
};

} // namespace aaxhost
