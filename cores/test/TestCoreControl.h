// The control surface of the test core: tests install a script before the core's entry runs and
// receive every call the core gets, in order. Shared by the test core and the tests; only plain
// types cross the library boundary.
#pragma once

#include "core_host/VstRecords.h"

#include <cstdio>
#include <cstring>

struct TestCoreCall
{
    enum Kind : int
    {
        entry,            // the exported entry ran (opcode holds 1 for "main", 2 for "Main")
        dispatcher,       // an opcode through the record's dispatcher
        setParameter,     // direct call: index, opt = value
        getParameter,     // direct call: index
        processReplacing, // direct call: value = sampleFrames, ptr = inputs, outputs = outputs
        unload,           // the library is being unloaded
    };
    Kind kind;
    AEffect* effect;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    void* ptr;
    float opt;
    void* outputs; // processReplacing only
};

// Every hook has a default, so a test overrides only what it needs.
class TestCoreScript
{
public:
    virtual ~TestCoreScript() = default;

    // Shape of the record the entry returns: counts, flags, initialDelay, uniqueID.
    virtual void configure(AEffect& effect) { (void)effect; }
    // Runs inside the entry before the record is returned (the host callback may be called here).
    virtual void onEntry(audioMasterCallback host) { (void)host; }
    virtual bool entryReturnsNull() { return false; }
    // Sees every call first, synchronously (ptr is still valid here).
    virtual void onCall(const TestCoreCall& call) { (void)call; }
    // Answers an opcode instead of the core; true when handled.
    virtual bool dispatch(AEffect* effect, audioMasterCallback host, VstInt32 opcode, VstInt32 index,
                          VstIntPtr value, void* ptr, float opt, VstIntPtr& result)
    {
        (void)effect, (void)host, (void)opcode, (void)index, (void)value, (void)ptr, (void)opt, (void)result;
        return false;
    }

    virtual void parameterName(int index, char* text) { std::snprintf(text, 32, "Param %d", index); }
    virtual void parameterLabel(int index, char* text)
    {
        (void)index;
        std::strcpy(text, "dB");
    }
    virtual void parameterDisplay(int index, float value, char* text)
    {
        (void)index;
        std::snprintf(text, 32, "%.2f", static_cast<double>(value));
    }
    virtual void programName(int program, char* text) { std::snprintf(text, 24, "Program %d", program); }
    // The bank chunk the core delivers for effGetChunk (null and 0 for none).
    virtual const void* chunk(VstIntPtr& size)
    {
        size = 0;
        return nullptr;
    }
    // Runs inside processReplacing, before the samples are written.
    virtual void onProcess(AEffect* effect, audioMasterCallback host, VstInt32 sampleFrames)
    {
        (void)effect, (void)host, (void)sampleFrames;
    }
    // Whether processReplacing then allocates and frees a block, and yields the thread, in the
    // core's own code: for tests that check a counter sees a core doing it.
    virtual bool allocateInProcess() { return false; }
    virtual bool yieldInProcess() { return false; }
    // What processReplacing multiplies the input by.
    virtual float gain() { return 1.0f; }
    // What getParameter answers for a parameter whose value is `stored`.
    virtual float parameterValue(int index, float stored)
    {
        (void)index;
        return stored;
    }
};

struct TestCoreControl
{
    TestCoreScript* script = nullptr; // null: the core's defaults
};

// Exported by the test core under this name.
using TestCoreControlProc = TestCoreControl* (*)();
constexpr const char* kTestCoreControlName = "testCoreControl";
