#include "CoreChannelPointers.h"

#include <algorithm>
#include <cstring>

void CoreChannelPointers::configure(int coreInputs, int coreOutputs)
{
    extraInputs = std::max(0, coreInputs - fixedInputs);
    extraOutputs = std::max(0, coreOutputs - fixedOutputs);
    inputPointers.assign(static_cast<std::size_t>(fixedInputs + extraInputs), nullptr);
    outputPointers.assign(static_cast<std::size_t>(fixedOutputs + extraOutputs), nullptr);
}

void CoreChannelPointers::prepare(int maxSamples)
{
    const auto length = static_cast<std::size_t>(std::max(maxSamples, 0));
    if (extraInputs > 0 && silence.size() < length)
        silence.assign(length, 0.0f);
    if (extraOutputs > 0 && discarded.size() < length)
        discarded.assign(length, 0.0f);
}

void CoreChannelPointers::bindScratch(int numSamples)
{
    // A block longer than the prepared length grows the scratch once rather than overrun it.
    prepare(numSamples);
    if (extraInputs > 0)
    {
        // The core may have written into its inputs: they are silent again for every block.
        std::memset(silence.data(), 0, sizeof(float) * static_cast<std::size_t>(std::max(numSamples, 0)));
        std::fill(inputPointers.begin() + fixedInputs, inputPointers.end(), silence.data());
    }
    if (extraOutputs > 0)
        std::fill(outputPointers.begin() + fixedOutputs, outputPointers.end(), discarded.data());
}
