// Writes the state fuzzer's seeds into the folder given as the argument: states saved by the
// processor over test cores of several shapes, in both forms, each after the shape's bytes. A few
// are filed under the other form's shape, as a project saved with another core would be.
#include "FuzzSupport.h"
#include "SeedFolder.h"
#include "StateFuzzCore.h"

#include "processor/CorvelAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

ShapedCore core;

bool save(const std::string& path, const CoreShape& shape, const juce::MemoryBlock& blob)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const auto head = shape.bytes();
    bool complete = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    complete = std::fwrite(blob.getData(), 1, blob.getSize(), file) == blob.getSize() && complete;
    return std::fclose(file) == 0 && complete;
}

// A state saved by the processor after its core took changed values and names, or a bank chunk.
juce::MemoryBlock savedState(const CoreShape& shape, int seed)
{
    core.shape = shape;
    CorvelAudioProcessor processor;
    if (shape.chunks)
    {
        // The core keeps what it is given; the processor saves it back with the form's trailer.
        std::vector<juce::uint8> blob;
        for (int i = 0; i < 40 + 24 * seed; ++i)
            blob.push_back(static_cast<juce::uint8>(i * 37 + seed));
        for (int i = 0; i < 2; ++i)
            for (juce::uint8 byte : {0x00, 0x00, 0x30, 0x00})
                blob.push_back(byte);
        processor.setStateInformation(blob.data(), static_cast<int>(blob.size()));
    }
    else
    {
        for (int program = 0; program < shape.programs; ++program)
        {
            processor.setCurrentProgram(program);
            processor.changeProgramName(program, "Seed " + juce::String(program * 7 + seed));
            for (int parameter = 0; parameter < shape.params; ++parameter)
                processor.setCoreParameter(parameter,
                                           static_cast<float>((parameter + program + seed) % 11) / 10.0f);
        }
        processor.setCurrentProgram(shape.programs > 1 ? 1 : 0);
    }
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = fuzzsupport::seedFolder(argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    fuzzsupport::testCoreControl(fuzzsupport::programFolder() + "/LKH Ombrette.dll").script = &core;

    bool ok = true;
    int seed = 0;
    for (const CoreShape& shape :
         {CoreShape{4, 3, false}, CoreShape{0, 0, false}, CoreShape{1, 1, false}, CoreShape{12, 16, false},
          CoreShape{40, 2, false}, CoreShape{4, 3, true}, CoreShape{0, 0, true}, CoreShape{8, 1, true}})
    {
        const juce::MemoryBlock state = savedState(shape, seed);
        const std::string name = folder + "/" + (shape.chunks ? "chunk-" : "dump-") +
                                 std::to_string(shape.params) + "x" + std::to_string(shape.programs);
        ok = save(name, shape, state) && ok;
        // The same bytes read by a core of the other form.
        CoreShape other = shape;
        other.chunks = !shape.chunks;
        ok = save(name + "-as-other-form", other, state) && ok;
        ++seed;
    }
    core.shape = {};
    return ok ? 0 : 1;
}
