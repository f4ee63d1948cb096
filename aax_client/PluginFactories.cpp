#include "PluginFactories.h"

#include "JuceAAX_Processor.h"
#include "processor/JuceAAX_GUI.h"

namespace AAXClasses
{

// Host-visible objects live by their reference count: the host's last Release deletes them.
AAX_IACFEffectParameters_V2* createEffectParameters()
{
    return new JuceAAX_Processor();
}

AAX_IACFEffectGUI* createEffectGUI()
{
    return new JuceAAX_GUI();
}

} // namespace AAXClasses
