// Loads the demo core from the build and plays its host: a callback that answers the transport
// query with a record the test controls and records every other call, plus helpers that drive
// the core through its VST interface only.
#pragma once

#include "core_host/VstOpcodes.h"
#include "platform/Win32.h"

#include <cstdint>
#include <string>
#include <vector>

struct HostCall
{
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

class DemoCoreHost
{
public:
    static constexpr double kSampleRate = 48000.0;

    // Loads the core, binds it, and prepares it at 48 kHz as the shell does (suspend, rate, block
    // size, resume).
    DemoCoreHost();
    ~DemoCoreHost();
    DemoCoreHost(const DemoCoreHost&) = delete;
    DemoCoreHost& operator=(const DemoCoreHost&) = delete;

    static std::string corePath();

    AEffect& effect() { return *effect_; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    void resume();

    void set(int index, float value) { effect_->setParameter(effect_, index, value); }
    float get(int index) { return effect_->getParameter(effect_, index); }
    std::string display(int index);
    std::string name(int index);
    std::string label(int index);
    std::string programName();

    std::vector<std::uint8_t> chunk();
    bool setChunk(const std::vector<std::uint8_t>& bytes);

    // A note-on (or any three-byte message) at a sample of the next block.
    void sendMidi(int sampleOffset, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    // processReplacing with the shell's pointer arrays: four inputs (left, right, left, left) and
    // two outputs. The buffers may be the same.
    void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames);
    // Stereo in, out of place, in blocks of `blockSize`; a playing transport advances its ppq
    // position after each block.
    void render(const std::vector<float>& inLeft, const std::vector<float>& inRight,
                std::vector<float>& outLeft, std::vector<float>& outRight, int blockSize = 512);

    // The host side.
    VstTimeInfo timeInfo{};
    bool answersTime = true;
    std::vector<HostCall> calls;
    int count(VstInt32 opcode) const;
    void clearCalls() { calls.clear(); }

private:
    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt);

    HMODULE library_ = nullptr;
    AEffect* effect_ = nullptr;
};
