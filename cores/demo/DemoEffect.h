// One instance of the demo core: the AEffect record the host holds, the dispatcher behind it,
// parameters, programs and chunk, the signal path and the editor.
#pragma once

#include "ParameterModel.h"
#include "ProgramBank.h"
#include "TremoloProcessor.h"
#include "core_host/VstOpcodes.h"
#include "editor/Editor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace demo
{

class DemoEffect final : private editor::EditorController
{
public:
    explicit DemoEffect(audioMasterCallback host);
    ~DemoEffect() override;
    DemoEffect(const DemoEffect&) = delete;
    DemoEffect& operator=(const DemoEffect&) = delete;

    AEffect* effect() { return &effect_; }
    static DemoEffect& of(AEffect* effect) { return *static_cast<DemoEffect*>(effect->object); }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    void setParameter(VstInt32 index, float value);
    float getParameter(VstInt32 index) const;
    void process(float** inputs, float** outputs, VstInt32 frames, bool accumulate);

private:
    // The editor's side.
    float parameterValue(int index) const override { return getParameter(index); }
    void beginEdit(int index) override;
    void performEdit(int index, float value) override;
    void endEdit(int index) override;
    void requestSize(int width, int height) override;

    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    ModulationSettings settings() const;
    bool readTransport(TransportState& transport);

    void resume();
    void selectProgram(VstIntPtr program);
    void storeCurrentProgram();
    void loadCurrentProgram();
    VstIntPtr getChunk(void** data);
    VstIntPtr setChunk(const void* data, VstIntPtr size);
    void receiveEvents(const VstEvents* events);

    AEffect effect_{};
    audioMasterCallback host_;
    // The current program's values: written by the host, the editor and program changes, read
    // by the audio thread at the start of each block.
    std::array<std::atomic<float>, kParameterCount> values_;
    ProgramBank bank_;
    std::vector<std::uint8_t> chunk_; // the last chunk handed out, alive until the next request
    double sampleRate_ = 44100.0;
    TremoloProcessor processor_;
    editor::Editor editor_;
};

static_assert(std::atomic<float>::is_always_lock_free, "the audio thread reads values without locks");

} // namespace demo
