// The native process procedure: one call renders the contexts of one or more instances.
#include "JuceAAX_Processor.h"
#include "PluginCharacteristics.h"
#include "PluginFactories.h"

#include <cstring>

namespace AAXClasses
{

void renderCallback(void* const* contextsBegin, const void* contextsEnd)
{
    for (void* const* context = contextsBegin; context != contextsEnd; ++context)
    {
        auto* const* fields = static_cast<void* const*>(*context);
        JuceAAX_Processor* instance = nullptr;
        if (fields[kFieldInstanceLink] != nullptr)
            std::memcpy(&instance, fields[kFieldInstanceLink], sizeof(instance));
        // A context rendered before the host filled its private data has no instance yet.
        if (instance == nullptr)
            continue;
        const int32_t numSamples = *static_cast<const int32_t*>(fields[kFieldBufferLength]);
        const bool bypassed = *static_cast<const int32_t*>(fields[kFieldBypass]) != 0;
        instance->processBlockForHost(static_cast<float* const*>(fields[kFieldAudioIn]),
                                      static_cast<float* const*>(fields[kFieldAudioOut]), numSamples,
                                      bypassed, static_cast<AAX_IMIDINode*>(fields[kFieldMidiNode]));
    }
}

} // namespace AAXClasses
