// A test-core script that misbehaves the way real cores do, all of it legal through the VST 2.4
// interface: it reports parameter changes from inside any call it gets and from a thread of its
// own, links parameters so that their reports form cycles, declares negative, huge or changing
// counts, leaves function pointers null, answers NaN, infinite and out-of-range values, publishes
// degenerate editor rectangles and announces chunks larger than any host can carry. A test or a
// fuzzer fills a HostileBehaviour and installs the script before the core's entry runs.
#pragma once

#include "TestCoreControl.h"
#include "core_host/VstOpcodes.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

struct HostileBehaviour
{
    static constexpr VstInt32 kUnchanged = -0x7fffffff;

    // The record's shape, set inside the entry.
    VstInt32 numParams = 4;
    VstInt32 numPrograms = 3;
    VstInt32 numInputs = 2;
    VstInt32 numOutputs = 2;
    VstInt32 flags = effFlagsCanReplacing | effFlagsHasEditor;
    bool nullDispatcher = false;
    bool nullSetParameter = false;
    bool nullGetParameter = false;
    bool nullProcessReplacing = false;
    // The counts the record shows from the second resume (effMainsChanged 1) on.
    VstInt32 numParamsAfterResume = kUnchanged;
    VstInt32 numProgramsAfterResume = kUnchanged;

    // Reports (audioMasterAutomate, optionally inside a gesture and followed by a display update)
    // from inside the entry, any dispatcher opcode below 64 (bit n: opcode n), setParameter,
    // getParameter and processReplacing.
    bool reportFromEntry = false;
    std::uint64_t reportFromOpcodes = 0;
    bool reportFromSetParameter = false;
    bool reportFromGetParameter = false;
    bool reportFromProcess = false;
    bool gestures = false;
    bool updateDisplay = false;
    // Setting parameter i reports parameter (i + link) modulo the count: 0 echoes the value back,
    // 1 over two parameters is a linked pair, 1 over n parameters a cycle through all of them.
    int link = 0;
    // A thread of the core's own that reports from the entry until the core is closed, and asks
    // for a resize meanwhile.
    bool workerThread = false;
    // A C++ exception (std::runtime_error) thrown out of any dispatcher opcode below 64 (bit n:
    // opcode n), setParameter, getParameter and processReplacing.
    std::uint64_t throwFromOpcodes = 0;
    bool throwFromSetParameter = false;
    bool throwFromGetParameter = false;
    bool throwFromProcess = false;

    enum class Value : std::uint8_t
    {
        stored,
        nan,
        infinity,
        negativeInfinity,
        outOfRange,
    };
    Value value = Value::stored; // what getParameter answers

    // What effEditGetRect publishes: this rectangle, or none (and answers 0).
    ERect rect{0, 0, 300, 500};
    bool noRect = false;
    // What effGetChunk announces (with a 16-byte buffer behind it); below 0: the core's own chunk.
    VstIntPtr chunkSize = -1;
};

class HostileScript : public TestCoreScript
{
public:
    explicit HostileScript(const HostileBehaviour& behaviour = {}) : how(behaviour) {}
    ~HostileScript() override;
    HostileScript(const HostileScript&) = delete;
    HostileScript& operator=(const HostileScript&) = delete;

    // Set only while no core of this script is alive.
    HostileBehaviour how;

    // The host callback and the record the latest entry returned (null once it is closed).
    audioMasterCallback host() const { return hostCallback.load(); }
    AEffect* effect() const { return liveEffect.load(); }
    // Reports the script has made so far, and those its thread made.
    int reports() const { return reportCount.load(); }
    int threadReports() const { return threadReportCount.load(); }
    // Stops the core's thread (also done when the core is closed).
    void stopThread();

    void configure(AEffect& effect) override;
    void onEntry(audioMasterCallback host) override;
    void onCall(const TestCoreCall& call) override;
    bool dispatch(AEffect* effect, audioMasterCallback host, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                  void* ptr, float opt, VstIntPtr& result) override;
    void onProcess(AEffect* effect, audioMasterCallback host, VstInt32 sampleFrames) override;
    float parameterValue(int index, float stored) override;

private:
    void report(AEffect* effect, int index, float value);
    int countOf(const AEffect* effect) const;

    std::atomic<audioMasterCallback> hostCallback{nullptr};
    std::atomic<AEffect*> liveEffect{nullptr};
    std::atomic<int> reportCount{0};
    std::atomic<int> threadReportCount{0};
    std::atomic<int> resumes{0};
    std::atomic<bool> threadRunning{false};
    // A record whose dispatcher the script hid: the plug-in cannot close it, so the script does,
    // through the dispatcher it hid, once the next record is made or the script goes.
    AEffect* abandoned = nullptr;
    AEffectDispatcherProc abandonedDispatcher = nullptr;
    void closeAbandoned();
    std::mutex threadLock;
    std::thread worker;
    char chunkBytes[16] = {};
};
