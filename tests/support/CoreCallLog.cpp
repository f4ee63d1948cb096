/*
 * Routes the test core's callbacks to optional hooks and keeps a copy of each reported call for
 * tests to read back. Hooks run outside the mutex, so a hook may itself use calls() or clear()
 * without deadlock. Readers get copies taken under the mutex, so recording can go on while a test
 * walks its result.
 */
#include "CoreCallLog.h"

#include "core_host/VstOpcodes.h"

void CoreCallLog::configure(AEffect& record)
{
    // Kept because onEntry receives only the host callback; configure must run first for entryHook
    // to see this entry's record.
    entryEffect = &record;
    if (shape)
        shape(record);
}

void CoreCallLog::onEntry(audioMasterCallback host)
{
    if (entryHook)
        entryHook(entryEffect, host);
}

void CoreCallLog::onCall(const TestCoreCall& call)
{
    if (callHook)
        callHook(call);
    RecordedCall entry{call.kind, call.opcode, call.index, call.value, call.opt, {}, call.ptr, call.outputs};
    if (call.kind == TestCoreCall::dispatcher && call.ptr != nullptr)
    {
        // The pointer may not outlive the call, so its bytes are copied now: a program name up to
        // its terminator, a chunk by the length in value, zero bytes included.
        if (call.opcode == effSetProgramName)
            entry.text = static_cast<const char*>(call.ptr);
        else if (call.opcode == effSetChunk && call.value > 0)
            entry.text.assign(static_cast<const char*>(call.ptr), static_cast<std::size_t>(call.value));
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        if (call.kind == TestCoreCall::entry)
            effect = call.effect;
        recorded.push_back(std::move(entry));
    }
}

bool CoreCallLog::dispatch(AEffect* record, audioMasterCallback host, VstInt32 opcode, VstInt32 index,
                           VstIntPtr value, void* ptr, float opt, VstIntPtr& result)
{
    return dispatchHook && dispatchHook(record, host, opcode, index, value, ptr, opt, result);
}

void CoreCallLog::parameterDisplay(int index, float value, char* text)
{
    if (displayHook)
        displayHook(index, value, text);
    else
        TestCoreScript::parameterDisplay(index, value, text);
}

void CoreCallLog::parameterName(int index, char* text)
{
    if (nameHook)
        nameHook(index, text);
    else
        TestCoreScript::parameterName(index, text);
}

std::vector<RecordedCall> CoreCallLog::calls() const
{
    std::lock_guard<std::mutex> guard(lock);
    return recorded;
}

void CoreCallLog::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    // The latest effect is kept, so lastEffect() still answers after a clear.
    recorded.clear();
}

std::vector<VstInt32> CoreCallLog::opcodes() const
{
    std::vector<VstInt32> result;
    // calls() takes the lock itself; holding the non-recursive mutex here would deadlock.
    for (const auto& call : calls())
        if (call.kind == TestCoreCall::dispatcher)
            result.push_back(call.opcode);
    return result;
}

AEffect* CoreCallLog::lastEffect() const
{
    std::lock_guard<std::mutex> guard(lock);
    return effect;
}
