/*
 * Plays a misbehaving core for tests: the settings in `how` decide which record fields are
 * altered, which calls throw and when the host is called back. configure changes the effect record
 * and publishes it in liveEffect; onEntry reads it from there, so it has to come afterwards, and
 * may start a worker that keeps reporting to the host. onCall then throws or reports as calls
 * arrive, and its handling of effClose stops the worker.
 */
#include "HostileScript.h"

#include "core_host/VstOpcodes.h"

#include <limits>
#include <stdexcept>

HostileScript::~HostileScript()
{
    stopThread();
    closeAbandoned();
}

// A record whose dispatcher was nulled cannot be sent effClose through its own field, so this uses
// the pointer configure kept. Does nothing when no record was kept.
void HostileScript::closeAbandoned()
{
    if (abandoned == nullptr)
        return;
    AEffect* expected = abandoned;
    // Clears liveEffect only if it still points at this record, so another one stays published.
    liveEffect.compare_exchange_strong(expected, nullptr);
    stopThread();
    abandonedDispatcher(abandoned, effClose, 0, 0, nullptr, 0.0f);
    abandoned = nullptr;
    abandonedDispatcher = nullptr;
}

// Clears the flag tested by the worker's loop and joins it. The lock is held during the join, so
// the worker must neither take it nor call this.
void HostileScript::stopThread()
{
    std::lock_guard<std::mutex> guard(threadLock);
    threadRunning.store(false);
    if (worker.joinable())
        worker.join();
}

// Gives 1 for a null record or a count of zero or less, so the result can serve as a modulus.
int HostileScript::countOf(const AEffect* effect) const
{
    return effect != nullptr && effect->numParams > 0 ? effect->numParams : 1;
}

void HostileScript::report(AEffect* effect, int index, float value)
{
    const audioMasterCallback callback = hostCallback.load();
    if (callback == nullptr || effect == nullptr)
        return;
    reportCount.fetch_add(1);
    if (how.gestures)
        callback(effect, audioMasterBeginEdit, index, 0, nullptr, 0.0f);
    callback(effect, audioMasterAutomate, index, 0, nullptr, value);
    if (how.gestures)
        callback(effect, audioMasterEndEdit, index, 0, nullptr, 0.0f);
    if (how.updateDisplay)
        callback(effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
}

void HostileScript::configure(AEffect& effect)
{
    closeAbandoned();
    resumes.store(0);
    effect.numParams = how.numParams;
    effect.numPrograms = how.numPrograms;
    effect.numInputs = how.numInputs;
    effect.numOutputs = how.numOutputs;
    effect.flags = how.flags;
    // Both pointers are kept before the field is cleared, as closeAbandoned needs them to close
    // the record.
    if (how.nullDispatcher)
    {
        abandoned = &effect;
        abandonedDispatcher = effect.dispatcher;
        effect.dispatcher = nullptr;
    }
    if (how.nullSetParameter)
        effect.setParameter = nullptr;
    if (how.nullGetParameter)
        effect.getParameter = nullptr;
    if (how.nullProcessReplacing)
        effect.processReplacing = nullptr;
    liveEffect.store(&effect);
}

void HostileScript::onEntry(audioMasterCallback callback)
{
    hostCallback.store(callback);
    AEffect* effect = liveEffect.load();
    if (how.reportFromEntry)
        report(effect, 0, 0.5f);
    if (!how.workerThread)
        return;
    // Assigning over a joinable std::thread ends the process, so an earlier worker is joined
    // first. stopThread takes threadLock itself and must run before the guard below.
    stopThread();
    std::lock_guard<std::mutex> guard(threadLock);
    threadRunning.store(true);
    worker = std::thread(
        [this, effect]
        {
            // Reports from the first moment of the record's life, before the plug-in has bound it,
            // until the core is closed: through every host call, Uninitialize and destruction.
            for (int i = 0; threadRunning.load(); ++i)
            {
                // Cycles through indices and values: with five parameters, i = 107 reports index 2
                // at 0.07.
                report(effect, i % countOf(effect), static_cast<float>(i % 100) / 100.0f);
                // A resize request, as a core's editor thread makes one.
                if (const audioMasterCallback callback = hostCallback.load())
                    callback(effect, audioMasterSizeWindow, 0, 0, nullptr, 0.0f);
                threadReportCount.fetch_add(1);
                std::this_thread::yield();
            }
        });
}

void HostileScript::onCall(const TestCoreCall& call)
{
    AEffect* effect = call.effect;
    // Bit n of the mask makes opcode n throw, so a mask of 10 picks opcodes 1 and 3. The range
    // test comes first to keep the shift within 0 to 63.
    const bool throws = (call.kind == TestCoreCall::dispatcher && call.opcode >= 0 && call.opcode < 64 &&
                         (how.throwFromOpcodes >> call.opcode & 1u) != 0) ||
                        (call.kind == TestCoreCall::setParameter && how.throwFromSetParameter) ||
                        (call.kind == TestCoreCall::getParameter && how.throwFromGetParameter) ||
                        (call.kind == TestCoreCall::processReplacing && how.throwFromProcess);
    // Throwing comes before the switch, so such a call makes no report and, for effClose, does not
    // stop the worker.
    if (throws)
        throw std::runtime_error("the core's own failure, thrown");
    switch (call.kind)
    {
    case TestCoreCall::dispatcher:
        if (call.opcode == effClose)
        {
            // The core's thread ends before its record goes.
            stopThread();
            AEffect* expected = effect;
            liveEffect.compare_exchange_strong(expected, nullptr);
            return;
        }
        // fetch_add returns the count before this call, so the first resume changes nothing and
        // the new counts appear from the second. A call with value 0 is not counted.
        if (call.opcode == effMainsChanged && call.value == 1 && resumes.fetch_add(1) >= 1)
        {
            if (how.numParamsAfterResume != HostileBehaviour::kUnchanged)
                effect->numParams = how.numParamsAfterResume;
            if (how.numProgramsAfterResume != HostileBehaviour::kUnchanged)
                effect->numPrograms = how.numProgramsAfterResume;
        }
        if (call.opcode >= 0 && call.opcode < 64 && (how.reportFromOpcodes >> call.opcode & 1u) != 0)
            report(effect, call.index >= 0 ? call.index % countOf(effect) : 0, 0.25f);
        return;
    case TestCoreCall::setParameter:
        // Reports the parameter how.link places further on, wrapping round: with four parameters
        // and a link of 1, setting index 3 reports index 0.
        if (how.reportFromSetParameter)
            report(effect, (call.index + how.link) % countOf(effect), call.opt);
        return;
    case TestCoreCall::getParameter:
        if (how.reportFromGetParameter)
            report(effect, call.index >= 0 ? call.index % countOf(effect) : 0, 0.75f);
        return;
    default:
        return;
    }
}

// Returns true when the script has answered the opcode and filled result. The rectangle and chunk
// go out as pointers into this object, so it must outlive their use.
bool HostileScript::dispatch(AEffect*, audioMasterCallback, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr,
                             float, VstIntPtr& result)
{
    if (opcode == effEditGetRect)
    {
        if (ptr != nullptr)
            *static_cast<ERect**>(ptr) = how.noRect ? nullptr : &how.rect;
        result = how.noRect ? 0 : 1;
        return true;
    }
    if (opcode == effGetChunk && how.chunkSize >= 0)
    {
        if (ptr != nullptr)
            *static_cast<void**>(ptr) = chunkBytes;
        result = how.chunkSize;
        return true;
    }
    return false;
}

void HostileScript::onProcess(AEffect* effect, audioMasterCallback, VstInt32)
{
    if (how.reportFromProcess)
        report(effect, 0, 0.5f);
}

// Swaps the stored value for the kind chosen in how.value. outOfRange goes by index, 7.5 for even
// and -3 for odd, so both sides of 0 to 1 are covered.
float HostileScript::parameterValue(int index, float stored)
{
    switch (how.value)
    {
    case HostileBehaviour::Value::stored:
        return stored;
    case HostileBehaviour::Value::nan:
        return std::numeric_limits<float>::quiet_NaN();
    case HostileBehaviour::Value::infinity:
        return std::numeric_limits<float>::infinity();
    case HostileBehaviour::Value::negativeInfinity:
        return -std::numeric_limits<float>::infinity();
    case HostileBehaviour::Value::outOfRange:
        return index % 2 == 0 ? 7.5f : -3.0f;
    }
    return stored;
}
