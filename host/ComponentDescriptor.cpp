/*
 * Collects a component's description as the plug-in makes it: context fields and processing
 * procedures go into a ComponentRecord. The field methods fill a FieldRecord and pass it to
 * addField with the text of the call; the procedure methods do the same through addProc. These
 * helpers log the call, check it and append the record. A method that refuses an argument on its
 * own has to log the call itself, so that each Add call leaves exactly one log entry.
 */
#include "ComponentDescriptor.h"

#include "HostResults.h"
#include "HostText.h"

namespace aaxhost
{

ComponentDescriptor::ComponentDescriptor(std::shared_ptr<Registry> registry_, bool answersV2_)
    : registry(std::move(registry_)), answersV2(answersV2_)
{
    // Ties this object's IACFUnknown pointer to its record in the registry, until the destructor
    // removes it with the same cast.
    registry->add(static_cast<IACFUnknown*>(this), component);
}

ComponentDescriptor::~ComponentDescriptor()
{
    registry->remove(static_cast<IACFUnknown*>(this));
}

acfRESULT ComponentDescriptor::QueryInterface(const acfIID& iid, void** interfaceOut)
{
    if (interfaceOut == nullptr)
        return ACF_E_POINTER;
    if (iid == IID_IACFUnknown || iid == IID_IAAXComponentDescriptor ||
        (answersV2 && iid == IID_IAAXComponentDescriptorV2))
        return answer(interfaceOut);
    return refuse(interfaceOut);
}

// Shared end of the field methods. Logging comes before the index check, so a refused field still
// appears in the log. Index 0 is accepted and -1 is not; repeated indexes are kept as separate
// entries in call order.
acfRESULT ComponentDescriptor::addField(FieldRecord field, std::string call)
{
    component->calls.push_back(std::move(call));
    if (field.index < 0)
        return kResultInvalidArgument;
    component->fields.push_back(std::move(field));
    return ACF_OK;
}

acfRESULT ComponentDescriptor::addProc(ProcessProcRecord proc, AAX_IACFPropertyMap* properties,
                                       uint32_t* procIDOut, std::string call)
{
    component->calls.push_back(std::move(call));
    // A null map means no properties and is accepted, but a map the registry does not know refuses
    // the procedure, and procIDOut is then left unwritten.
    proc.properties = registry->propertyMap(properties);
    if (properties != nullptr && proc.properties == nullptr)
        return kResultInvalidArgument;
    // Procedure IDs count from 1 within the component.
    proc.procID = static_cast<uint32_t>(component->processProcs.size() + 1);
    // The caller may pass null if it does not want the ID. With two procedures stored, the next
    // one gets 2 + 1 = 3.
    if (procIDOut != nullptr)
        *procIDOut = proc.procID;
    component->processProcs.push_back(std::move(proc));
    return ACF_OK;
}

acfRESULT ComponentDescriptor::Clear()
{
    // The log survives and records the Clear itself. Since IDs come from the list size, the next
    // procedure added gets ID 1 again.
    component->calls.push_back(callText("Clear"));
    component->fields.clear();
    component->processProcs.clear();
    return ACF_OK;
}

acfRESULT ComponentDescriptor::AddReservedField(int32_t fieldIndex, uint32_t fieldType)
{
    FieldRecord field{fieldIndex, FieldKind::Reserved};
    // FieldRecord has one signed type for all kinds, so a field type of 0xFFFFFFFF is stored as
    // -1.
    field.type = static_cast<int32_t>(fieldType);
    return addField(field, callText("AddReservedField", fieldIndex, fieldType));
}

acfRESULT ComponentDescriptor::AddAudioIn(int32_t fieldIndex)
{
    // This kind needs only the index; the other FieldRecord members keep their defaults.
    return addField({fieldIndex, FieldKind::AudioIn}, callText("AddAudioIn", fieldIndex));
}

acfRESULT ComponentDescriptor::AddAudioOut(int32_t fieldIndex)
{
    return addField({fieldIndex, FieldKind::AudioOut}, callText("AddAudioOut", fieldIndex));
}

acfRESULT ComponentDescriptor::AddAudioBufferLength(int32_t fieldIndex)
{
    return addField({fieldIndex, FieldKind::AudioBufferLength}, callText("AddAudioBufferLength", fieldIndex));
}

acfRESULT ComponentDescriptor::AddSampleRate(int32_t fieldIndex)
{
    return addField({fieldIndex, FieldKind::SampleRate}, callText("AddSampleRate", fieldIndex));
}

acfRESULT ComponentDescriptor::AddClock(int32_t fieldIndex)
{
    return addField({fieldIndex, FieldKind::Clock}, callText("AddClock", fieldIndex));
}

acfRESULT ComponentDescriptor::AddSideChainIn(int32_t fieldIndex)
{
    return addField({fieldIndex, FieldKind::SideChainIn}, callText("AddSideChainIn", fieldIndex));
}

acfRESULT ComponentDescriptor::AddDataInPort(int32_t fieldIndex, uint32_t packetSize, int32_t portType)
{
    // The meaning of size and type depends on the kind: here they hold the packet size and port
    // type, while other kinds put a stem format, DMA mode or node type in type.
    FieldRecord field{fieldIndex, FieldKind::DataInPort};
    field.size = packetSize;
    field.type = portType;
    return addField(field, callText("AddDataInPort", fieldIndex, packetSize, portType));
}

acfRESULT ComponentDescriptor::AddAuxOutputStem(int32_t fieldIndex, int32_t stemFormat, const char* name)
{
    FieldRecord field{fieldIndex, FieldKind::AuxOutputStem};
    field.type = stemFormat;
    field.name = safeText(name);
    return addField(field, callText("AddAuxOutputStem", fieldIndex, stemFormat, quotedText(name)));
}

acfRESULT ComponentDescriptor::AddPrivateData(int32_t fieldIndex, int32_t dataSize, uint32_t options)
{
    FieldRecord field{fieldIndex, FieldKind::PrivateData};
    field.options = options;
    const std::string call = callText("AddPrivateData", fieldIndex, dataSize, options);
    // Checked before the cast to unsigned, where -1 would become 4294967295. This return bypasses
    // addField, so the call is logged here.
    if (dataSize < 0)
    {
        component->calls.push_back(call);
        return kResultInvalidArgument;
    }
    field.size = static_cast<uint32_t>(dataSize);
    return addField(field, call);
}

acfRESULT ComponentDescriptor::AddDmaInstance(int32_t fieldIndex, int32_t mode)
{
    FieldRecord field{fieldIndex, FieldKind::DmaInstance};
    field.type = mode;
    return addField(field, callText("AddDmaInstance", fieldIndex, mode));
}

acfRESULT ComponentDescriptor::AddMIDINode(int32_t fieldIndex, int32_t nodeType, const char* nodeName,
                                           uint32_t channelMask)
{
    FieldRecord field{fieldIndex, FieldKind::MidiNode};
    field.type = nodeType;
    field.name = safeText(nodeName);
    // For a MIDI node, options carries the channel mask; for private data it carries the options
    // argument.
    field.options = channelMask;
    return addField(field, callText("AddMIDINode", fieldIndex, nodeType, quotedText(nodeName), channelMask));
}

acfRESULT ComponentDescriptor::AddProcessProc_Native(void* processProc, AAX_IACFPropertyMap* properties,
                                                     void* instanceInitProc, void* backgroundProc,
                                                     uint32_t* procIDOut)
{
    ProcessProcRecord proc;
    // The procedures are stored as plain pointers and not called here. Only the process procedure
    // is required; the other two may be null.
    proc.processProc = processProc;
    proc.instanceInitProc = instanceInitProc;
    proc.backgroundProc = backgroundProc;
    const bool hasMap = properties != nullptr;
    std::string call = callText("AddProcessProc_Native", processProc != nullptr ? "procedure" : "null",
                                hasMap ? "map" : "null", instanceInitProc != nullptr ? "procedure" : "null",
                                backgroundProc != nullptr ? "procedure" : "null");
    // Refused before addProc, so a missing procedure uses up no ID and its map is not looked up.
    if (processProc == nullptr)
    {
        component->calls.push_back(std::move(call));
        return kResultInvalidArgument;
    }
    return addProc(std::move(proc), properties, procIDOut, std::move(call));
}

acfRESULT ComponentDescriptor::AddProcessProc_TI(const char* dllName, const char* processProcSymbol,
                                                 AAX_IACFPropertyMap* properties,
                                                 const char* instanceInitSymbol, const char* backgroundSymbol,
                                                 uint32_t* procIDOut)
{
    ProcessProcRecord proc;
    // Marks a procedure named by DLL and symbol instead of by pointer. Null names are not refused
    // here; the only refusal comes from addProc, for an unknown map.
    proc.native = false;
    proc.dllName = safeText(dllName);
    proc.processSymbol = safeText(processProcSymbol);
    proc.instanceInitSymbol = safeText(instanceInitSymbol);
    proc.backgroundSymbol = safeText(backgroundSymbol);
    return addProc(std::move(proc), properties, procIDOut,
                   callText("AddProcessProc_TI", quotedText(dllName), quotedText(processProcSymbol),
                            properties != nullptr ? "map" : "null", quotedText(instanceInitSymbol),
                            quotedText(backgroundSymbol)));
}

acfRESULT ComponentDescriptor::AddMeters(int32_t fieldIndex, const uint32_t* meterIDs, uint32_t count)
{
    const std::string call = callText("AddMeters", fieldIndex, count);
    // A null list is fine with a count of 0 and gives a field without meters; with a higher count
    // there would be nothing to read.
    if (meterIDs == nullptr && count > 0)
    {
        component->calls.push_back(call);
        return kResultInvalidArgument;
    }
    FieldRecord field{fieldIndex, FieldKind::Meters};
    // Copies the IDs, so the plug-in's array need not outlive the call.
    field.meterIds.assign(meterIDs, meterIDs + count);
    return addField(field, call);
}

acfRESULT ComponentDescriptor::AddTemporaryData(int32_t fieldIndex, uint32_t dataElementSize)
{
    FieldRecord field{fieldIndex, FieldKind::TemporaryData};
    field.size = dataElementSize;
    return addField(field, callText("AddTemporaryData", fieldIndex, dataElementSize));
}

} // namespace aaxhost
