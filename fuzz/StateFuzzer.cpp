// Feeds saved states to the processor's state-blob loader, in both forms: the input's first bytes
// shape the test core (CoreShape), the rest is the blob handed to setStateInformation. Whatever
// was loaded must save again in the form and size the core's shape gives, and that saved blob
// must load again.
#include "FuzzSupport.h"
#include "StateFuzzCore.h"

#include "processor/CorvelAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

ShapedCore core;

std::size_t expectedSize(const CoreShape& shape)
{
    // Counts, one record (64-byte name, four bytes per value) per program, marker and program.
    return 8 + static_cast<std::size_t>(shape.programs) * (64 + 4 * static_cast<std::size_t>(shape.params)) +
           8;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The processor runs its timer on JUCE's message thread: this one, as in a host.
    static const auto* const juceScope = new juce::ScopedJuceInitialiser_GUI();
    (void)juceScope;
    // The processor loads the core beside the program that holds it.
    fuzzsupport::testCoreControl(fuzzsupport::programFolder() + "/LKH Ombrette.dll").script = &core;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size)
{
    if (size < CoreShape::kBytes)
        return -1;
    core.shape = CoreShape::read(input);
    // The blob runs to the input's very end, so a read past it is caught.
    const uint8_t* blob = input + CoreShape::kBytes;
    const int blobSize = static_cast<int>(size - CoreShape::kBytes);

    auto processor = std::make_unique<CorvelAudioProcessor>();
    if (processor->getCoreEffect() == nullptr)
        fuzzsupport::setupFailed("the processor found no core");
    processor->setStateInformation(blob, blobSize);

    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    if (!core.shape.chunks && saved.getSize() != expectedSize(core.shape))
        __builtin_trap();
    if (core.shape.chunks && saved.getSize() < 8)
        __builtin_trap();
    processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    juce::MemoryBlock again;
    processor->getStateInformation(again);
    // The chunk form holds the core's chunk as it was restored; loading it again changes nothing.
    if (core.shape.chunks && again != saved)
        __builtin_trap();
    return 0;
}
