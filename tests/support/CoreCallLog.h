// A test-core script that records every call the core receives, with copies of what its
// pointers addressed at that moment, and lets each test shape and steer the core.
#pragma once

#include "cores/test/TestCoreControl.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct RecordedCall
{
    TestCoreCall::Kind kind;
    VstInt32 opcode = 0;
    VstInt32 index = 0;
    VstIntPtr value = 0;
    float opt = 0.0f;
    std::string text;        // a text or byte string the call carried, where the opcode has one
    void* ptr = nullptr;     // the pointer argument as it came (processReplacing: the inputs array)
    void* outputs = nullptr; // processReplacing: the outputs array
};

class CoreCallLog : public TestCoreScript
{
public:
    // Shape of the record the core returns (called inside the entry).
    std::function<void(AEffect&)> shape;
    // Runs inside the entry, before the record is returned.
    std::function<void(AEffect*, audioMasterCallback)> entryHook;
    // Sees dispatcher calls before the core answers them; answer and return true to replace the core.
    std::function<bool(AEffect*, audioMasterCallback, VstInt32, VstInt32, VstIntPtr, void*, float,
                       VstIntPtr&)>
        dispatchHook;
    std::function<void(int, float, char*)> displayHook;
    // Runs inside the core's processReplacing.
    std::function<void(AEffect*, audioMasterCallback, VstInt32)> processHook;
    std::function<void(int, char*)> nameHook;
    // Sees every call as it arrives, before it is recorded; the call's pointers are still valid here.
    std::function<void(const TestCoreCall&)> callHook;
    bool returnNull = false;

    void configure(AEffect& effect) override;
    void onEntry(audioMasterCallback host) override;
    bool entryReturnsNull() override { return returnNull; }
    void onCall(const TestCoreCall& call) override;
    bool dispatch(AEffect* effect, audioMasterCallback host, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                  void* ptr, float opt, VstIntPtr& result) override;
    void parameterDisplay(int index, float value, char* text) override;
    void onProcess(AEffect* effect, audioMasterCallback host, VstInt32 sampleFrames) override
    {
        if (processHook)
            processHook(effect, host, sampleFrames);
    }
    void parameterName(int index, char* text) override;

    std::vector<RecordedCall> calls() const;
    void clear();
    // Dispatcher opcodes only, in order.
    std::vector<VstInt32> opcodes() const;
    // The record returned by the latest entry call.
    AEffect* lastEffect() const;

private:
    mutable std::mutex lock;
    std::vector<RecordedCall> recorded;
    AEffect* effect = nullptr;
    AEffect* entryEffect = nullptr;
};
