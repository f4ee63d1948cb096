/*
 * Decides whether the record a core returned can be used, and copies its counts out. readCoreShape
 * tests the function pointers first, then the upper limits, and stops at the first fault, so only
 * a record that passes every test reaches the assignments. describeCoreShapeFault turns the result
 * into text and builds its limits from the same constants, so message and test stay in step.
 */
#include "CoreShape.h"

#include <algorithm>

namespace corehost
{

CoreShapeFault readCoreShape(const AEffect& effect, CoreCounts& counts)
{
    if (effect.dispatcher == nullptr)
        return CoreShapeFault::nullDispatcher;
    if (effect.setParameter == nullptr)
        return CoreShapeFault::nullSetParameter;
    if (effect.getParameter == nullptr)
        return CoreShapeFault::nullGetParameter;
    // An old core that fills only `process` has no processReplacing: it cannot render in place.
    if (effect.processReplacing == nullptr)
        return CoreShapeFault::nullProcessReplacing;
    // The limits are inclusive: 16384 parameters pass, 16385 are refused. A negative count also
    // passes here and becomes 0 below.
    if (effect.numParams > kMaxCoreParameters)
        return CoreShapeFault::tooManyParameters;
    if (effect.numPrograms > kMaxCorePrograms)
        return CoreShapeFault::tooManyPrograms;
    if (effect.numInputs > kMaxCoreChannels || effect.numOutputs > kMaxCoreChannels)
        return CoreShapeFault::tooManyChannels;

    // Nothing is written to counts before this point, so a refused record leaves the caller's
    // values as they were.
    counts.parameters = std::max(0, effect.numParams);
    counts.programs = std::max(0, effect.numPrograms);
    counts.inputs = std::max(0, effect.numInputs);
    counts.outputs = std::max(0, effect.numOutputs);
    counts.initialDelay = std::max(0, effect.initialDelay);
    counts.flags = effect.flags;
    return CoreShapeFault::none;
}

std::string describeCoreShapeFault(CoreShapeFault fault)
{
    switch (fault)
    {
    case CoreShapeFault::none:
        return "usable";
    case CoreShapeFault::nullDispatcher:
        return "the core's record has no dispatcher (null)";
    case CoreShapeFault::nullSetParameter:
        return "the core's record has no setParameter (null)";
    case CoreShapeFault::nullGetParameter:
        return "the core's record has no getParameter (null)";
    case CoreShapeFault::nullProcessReplacing:
        return "the core's record has no processReplacing (null)";
    case CoreShapeFault::tooManyParameters:
        return "the core declares more than " + std::to_string(kMaxCoreParameters) + " parameters";
    case CoreShapeFault::tooManyPrograms:
        return "the core declares more than " + std::to_string(kMaxCorePrograms) + " programs";
    case CoreShapeFault::tooManyChannels:
        return "the core declares more than " + std::to_string(kMaxCoreChannels) + " inputs or outputs";
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets a
    // compiler warn when a new fault lacks its text.
    return "unknown";
}

} // namespace corehost
