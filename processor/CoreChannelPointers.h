// The channel pointer arrays handed to the core's processReplacing. Their first entries are fixed:
// four inputs (channel 0, channel 1 or 0, channel 0, channel 0) and two outputs (channel 0,
// channel 1 or 0). A core that declares more inputs or outputs than that would read or write
// through entries that are not there; those entries point at scratch buffers instead: silence in,
// discarded out, allocated when the processor is prepared, not per block.
#pragma once

#include <vector>

class CoreChannelPointers
{
public:
    static constexpr int fixedInputs = 4;
    static constexpr int fixedOutputs = 2;

    // The core's declared counts, read once when it is bound.
    void configure(int coreInputs, int coreOutputs);
    // Room in the scratch buffers for blocks of this length.
    void prepare(int maxSamples);
    // Fills the arrays for one block of the buffer's channels 0 and 1. Inline: once a block, and for
    // a core of the usual counts it is six stores.
    void bind(float* channel0, float* channel1, bool twoInputs, bool twoOutputs, int numSamples)
    {
        float** in = inputPointers.data();
        float** out = outputPointers.data();
        in[0] = channel0;
        in[1] = twoInputs ? channel1 : channel0;
        in[2] = channel0;
        in[3] = channel0;
        out[0] = channel0;
        out[1] = twoOutputs ? channel1 : channel0;
        if (extraInputs != 0 || extraOutputs != 0)
            bindScratch(numSamples);
    }

    float** inputs() { return inputPointers.data(); }
    float** outputs() { return outputPointers.data(); }

private:
    // The entries past the fixed ones, for a core that declares more.
    void bindScratch(int numSamples);

    int extraInputs = 0;
    int extraOutputs = 0;
    std::vector<float*> inputPointers = std::vector<float*>(fixedInputs, nullptr);
    std::vector<float*> outputPointers = std::vector<float*>(fixedOutputs, nullptr);
    std::vector<float> silence;
    std::vector<float> discarded;
};
