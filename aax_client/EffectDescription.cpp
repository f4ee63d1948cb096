/*
 * Builds the complete description of the effect and hands it to the host's collection.
 * GetEffectDescriptions obtains a descriptor, describeEffect fills in the names, factories and
 * resources, and describeComponent adds one component for each accepted channel layout. Each level
 * is filled before it is added to the one above: properties to the component, component to the
 * effect, effect to the collection.
 */
#include "EffectDescription.h"

#include "JuceGuiScope.h"
#include "PluginCharacteristics.h"
#include "PluginFactories.h"
#include "StemFormats.h"
#include "aax_support/AAX_ICollection.h"
#include "aax_support/AAX_IComponentDescriptor.h"
#include "aax_support/AAX_IEffectDescriptor.h"
#include "aax_support/AAX_IPropertyMap.h"
#include "aax_support/acf/ACFEntryPoints.h"

namespace AAXClasses
{

// The host's answers to description calls are not examined: a refused name, field or property
// does not stop the description.

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    // Stays alive until the function returns, so it spans all the description calls.
    JuceGuiScope scope;
    AAX_IEffectDescriptor* descriptor = collection != nullptr ? collection->NewDescriptor() : nullptr;
    if (descriptor == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    describeEffect(*descriptor);
    collection->AddEffect(kEffectIdentifier, descriptor);
    collection->SetManufacturerName(kManufacturerName);
    collection->AddPackageName(kPlugInName);
    collection->AddPackageName(kPlugInName);
    collection->SetPackageVersion(kPackageVersion);
    // Success means that a descriptor was obtained and described, not that the host accepted each
    // entry.
    return AAX_SUCCESS;
}

void describeEffect(AAX_IEffectDescriptor& descriptor)
{
    descriptor.AddName(kPlugInName);
    descriptor.AddName(kPlugInName);
    descriptor.AddCategory(kPlugInCategory);
    descriptor.AddResourceInfo(kPageTableResourceType, kPageTableFileName);
    // The ID tells the host what each function makes, so function and ID must stay paired.
    descriptor.AddProcPtr(reinterpret_cast<void*>(&createEffectGUI), AAX_eProcPtrID_Create_EffectGUI);
    descriptor.AddProcPtr(reinterpret_cast<void*>(&createEffectParameters),
                          AAX_eProcPtrID_Create_EffectParameters);

    // The index also selects the plug-in IDs in describeComponent, so the layout and ID tables
    // must keep the same order.
    for (int layout = 0; layout < kNumChannelLayouts; ++layout)
    {
        AAX_IComponentDescriptor* component = descriptor.NewComponentDescriptor();
        if (component == nullptr)
            continue;
        const int inputs = kChannelLayouts[layout].inputs;
        const int outputs = kChannelLayouts[layout].outputs;
        // A layout too wide on either side is passed over. Its component already exists and stays
        // owned by the descriptor, but it is never added, so the host is not offered it.
        if (inputs > kMaxLayoutChannels || outputs > kMaxLayoutChannels)
            continue;
        describeComponent(*component, layout, inputs, outputs);
        descriptor.AddComponent(component);
    }
}

// The index is used unchecked in both plug-in ID tables; describeEffect's loop keeps it from 0 to
// kNumChannelLayouts - 1.
void describeComponent(AAX_IComponentDescriptor& descriptor, int layoutIndex, int inputs, int outputs)
{
    // These field numbers must match the context that renderCallback receives, since the host
    // fills that context by them.
    descriptor.AddAudioIn(kFieldAudioIn);
    descriptor.AddAudioOut(kFieldAudioOut);
    descriptor.AddAudioBufferLength(kFieldBufferLength);
    descriptor.AddDataInPort(kFieldBypass, kBypassPacketSize, kBypassPortType);
    descriptor.AddMIDINode(kFieldMidiNode, kMidiNodeTypeLocalInput, kPlugInName, kMidiChannelMaskAll);
    descriptor.AddPrivateData(kFieldInstanceLink, kInstanceLinkSize, 0);

    AAX_IPropertyMap* properties = descriptor.NewPropertyMap();
    // Without a map the component is still given its callback, with null properties.
    if (properties != nullptr)
    {
        // Properties hold signed 32-bit values, so an unsigned ID above 0x7FFFFFFF is stored as a
        // negative number with the same bits.
        properties->AddProperty(kPropertyManufacturerID, static_cast<int32_t>(kManufacturerID));
        properties->AddProperty(kPropertyProductID, static_cast<int32_t>(kProductID));
        properties->AddProperty(kPropertyCanBypass, 1);
        properties->AddProperty(kPropertyInputStemFormat, stemFormatForChannels(inputs));
        properties->AddProperty(kPropertyOutputStemFormat, stemFormatForChannels(outputs));
        properties->AddProperty(kPropertyNativePlugInID, static_cast<int32_t>(kNativePlugInIDs[layoutIndex]));
        properties->AddProperty(kPropertyAudioSuitePlugInID,
                                static_cast<int32_t>(kAudioSuitePlugInIDs[layoutIndex]));
        properties->AddProperty(kPropertyMultiMonoSupport, 1);
    }
    // The nulls mean no instance initialiser, no background callback and no interest in the
    // returned procedure ID.
    descriptor.AddProcessProc_Native(reinterpret_cast<void*>(&renderCallback), properties, nullptr, nullptr,
                                     nullptr);
}

} // namespace AAXClasses
