// The procedures the description registers with the host.
#pragma once

#include "aax_support/acf/AAX_IACFEffectGUI.h"
#include "aax_support/acf/AAX_IACFEffectParameters.h"

namespace AAXClasses
{

// A new effect object (a JuceAAX_Processor) with a reference count of 0.
AAX_IACFEffectParameters_V2* createEffectParameters();
// A new GUI object (a JuceAAX_GUI) with a reference count of 0.
AAX_IACFEffectGUI* createEffectGUI();
// Renders the contexts from contextsBegin up to (not including) contextsEnd.
void renderCallback(void* const* contextsBegin, const void* contextsEnd);

} // namespace AAXClasses
