// How the effect describes itself to the host at registration.
#pragma once

#include "aax_support/AAX_Errors.h"

class AAX_ICollection;
class AAX_IEffectDescriptor;
class AAX_IComponentDescriptor;

namespace AAXClasses
{

// Describes the one effect into the collection, inside the JUCE GUI scope. -20004 when the
// collection gives no effect descriptor.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
void describeEffect(AAX_IEffectDescriptor& descriptor);
void describeComponent(AAX_IComponentDescriptor& descriptor, int layoutIndex, int inputs, int outputs);

} // namespace AAXClasses
