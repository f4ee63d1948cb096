/*
 * Relays the fields, property maps and processing callbacks of one component to a descriptor
 * object obtained from the host. The constructor fetches a base interface and a second-version
 * one; the base serves every forwarded call but AddTemporaryData. Property maps are made here,
 * filled by the caller, and passed back in with a processing callback, where they are unwrapped to
 * the host's own map. Host results are returned unchanged, and a missing interface becomes an
 * error code instead of a call.
 */
#include "AAX_VComponentDescriptor.h"

#include "aax_support/HostInterfaceReference.h"
#include "aax_support/HostObjectCreation.h"

namespace
{

// Property numbers a duplicated map copies.
constexpr uint32_t kFirstProperty = 10;
// Inclusive, so a duplication asks for 351 - 10 + 1 = 342 property numbers.
constexpr uint32_t kLastProperty = 351;

} // namespace

AAX_VComponentDescriptor::AAX_VComponentDescriptor(IACFUnknown* hostUnknown) : mHostUnknown(hostUnknown)
{
    // A failure here does not throw by itself: the pointers are simply stored, and each later call
    // tests the one it needs.
    const auto created = acf::createHostObject(hostUnknown, AAXCompatibleID_ACFComponentDescriptor,
                                               IID_IAAXComponentDescriptor, &IID_IAAXComponentDescriptorV2);
    mHostDescriptor = static_cast<AAX_IACFComponentDescriptor*>(created.interface);
    mHostDescriptorV2 = static_cast<AAX_IACFComponentDescriptor_V2*>(created.interfaceV2);
}

AAX_VComponentDescriptor::~AAX_VComponentDescriptor()
{
    // The maps must go before the host descriptor, and as members they would outlive this body if
    // not cleared here. Each interface pointer then gives back its own reference.
    mPropertyMaps.clear();
    acf::releaseHostInterface(mHostDescriptorV2);
    acf::releaseHostInterface(mHostDescriptor);
}

// Expands to the whole body of a method, return included. The arguments sit inside the
// conditional, so they are not evaluated when there is no host descriptor.
#define OMBRETTE_FORWARD_V1(call)                                                                            \
    return mHostDescriptor != nullptr ? mHostDescriptor->call : AAX_ERROR_NULL_OBJECT

AAX_Result AAX_VComponentDescriptor::Clear()
{
    OMBRETTE_FORWARD_V1(Clear());
}

AAX_Result AAX_VComponentDescriptor::AddAudioIn(int32_t fieldIndex)
{
    OMBRETTE_FORWARD_V1(AddAudioIn(fieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddAudioOut(int32_t fieldIndex)
{
    OMBRETTE_FORWARD_V1(AddAudioOut(fieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddAudioBufferLength(int32_t fieldIndex)
{
    OMBRETTE_FORWARD_V1(AddAudioBufferLength(fieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddSampleRate(int32_t fieldIndex)
{
    OMBRETTE_FORWARD_V1(AddSampleRate(fieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddClock(int32_t fieldIndex)
{
    OMBRETTE_FORWARD_V1(AddClock(fieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddSideChainIn(int32_t fieldIndex)
{
    OMBRETTE_FORWARD_V1(AddSideChainIn(fieldIndex));
}

AAX_Result AAX_VComponentDescriptor::AddDataInPort(int32_t fieldIndex, uint32_t packetSize, int32_t portType)
{
    OMBRETTE_FORWARD_V1(AddDataInPort(fieldIndex, packetSize, portType));
}

AAX_Result AAX_VComponentDescriptor::AddAuxOutputStem(int32_t fieldIndex, int32_t stemFormat,
                                                      const char* name)
{
    OMBRETTE_FORWARD_V1(AddAuxOutputStem(fieldIndex, stemFormat, name));
}

AAX_Result AAX_VComponentDescriptor::AddPrivateData(int32_t fieldIndex, int32_t dataSize, uint32_t options)
{
    OMBRETTE_FORWARD_V1(AddPrivateData(fieldIndex, dataSize, options));
}

AAX_Result AAX_VComponentDescriptor::AddTemporaryData(int32_t fieldIndex, uint32_t dataElementSize)
{
    // This call exists only in the second interface. Without it the answer is
    // AAX_ERROR_UNIMPLEMENTED, even when the base descriptor is missing too, so callers can tell
    // an unsupported feature from a missing object.
    return mHostDescriptorV2 != nullptr ? mHostDescriptorV2->AddTemporaryData(fieldIndex, dataElementSize)
                                        : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VComponentDescriptor::AddDmaInstance(int32_t fieldIndex, int32_t mode)
{
    OMBRETTE_FORWARD_V1(AddDmaInstance(fieldIndex, mode));
}

AAX_Result AAX_VComponentDescriptor::AddMeters(int32_t fieldIndex, const uint32_t* meterIDs, uint32_t count)
{
    OMBRETTE_FORWARD_V1(AddMeters(fieldIndex, meterIDs, count));
}

AAX_Result AAX_VComponentDescriptor::AddMIDINode(int32_t fieldIndex, int32_t nodeType, const char* nodeName,
                                                 uint32_t channelMask)
{
    OMBRETTE_FORWARD_V1(AddMIDINode(fieldIndex, nodeType, nodeName, channelMask));
}

AAX_Result AAX_VComponentDescriptor::AddReservedField(int32_t fieldIndex, uint32_t fieldType)
{
    OMBRETTE_FORWARD_V1(AddReservedField(fieldIndex, fieldType));
}

AAX_IPropertyMap* AAX_VComponentDescriptor::NewPropertyMap()
{
    mPropertyMaps.push_back(std::make_unique<AAX_VPropertyMap>(mHostUnknown.get()));
    return mPropertyMaps.back().get();
}

// Builds the copy by asking the source for each number in the range and adding those it reports as
// present. A source holding only properties 12 and 40 gives a copy with those two. A null source
// gives an empty map, not null. Properties outside the range are not carried over, and the result
// of each addition is dropped.
AAX_IPropertyMap* AAX_VComponentDescriptor::DuplicatePropertyMap(AAX_IPropertyMap* source)
{
    AAX_IPropertyMap* copy = NewPropertyMap();
    if (source == nullptr)
        return copy;
    for (uint32_t property = kFirstProperty; property <= kLastProperty; ++property)
    {
        // Fresh for each number, so no value can carry over from the property before.
        int32_t value = 0;
        if (source->GetProperty(property, &value))
            copy->AddProperty(property, value);
    }
    return copy;
}

AAX_Result AAX_VComponentDescriptor::AddProcessProc_Native(void* processProc, AAX_IPropertyMap* properties,
                                                           void* instanceInitProc, void* backgroundProc,
                                                           uint32_t* procIDOut)
{
    // The host knows only its own map objects, so the wrapper is unwrapped first; null properties
    // reach it as null.
    OMBRETTE_FORWARD_V1(AddProcessProc_Native(processProc, hostMapOf(properties), instanceInitProc,
                                              backgroundProc, procIDOut));
}

AAX_Result AAX_VComponentDescriptor::AddProcessProc_TI(const char* dllName, const char* processProcSymbol,
                                                       AAX_IPropertyMap* properties,
                                                       const char* instanceInitSymbol,
                                                       const char* backgroundSymbol, uint32_t* procIDOut)
{
    // Here the callbacks are named by library and symbol instead of by address; the property map
    // is unwrapped the same way.
    OMBRETTE_FORWARD_V1(AddProcessProc_TI(dllName, processProcSymbol, hostMapOf(properties),
                                          instanceInitSymbol, backgroundSymbol, procIDOut));
}

#undef OMBRETTE_FORWARD_V1
