// Filters over the calls a CoreCallLog recorded.
#pragma once

#include "CoreCallLog.h"

#include <vector>

inline std::vector<RecordedCall> callsOfKind(const CoreCallLog& log, TestCoreCall::Kind kind)
{
    std::vector<RecordedCall> result;
    for (const auto& call : log.calls())
        if (call.kind == kind)
            result.push_back(call);
    return result;
}

// The dispatcher calls with one opcode, in order.
inline std::vector<RecordedCall> opcodeCalls(const CoreCallLog& log, VstInt32 opcode)
{
    std::vector<RecordedCall> result;
    for (const auto& call : log.calls())
        if (call.kind == TestCoreCall::dispatcher && call.opcode == opcode)
            result.push_back(call);
    return result;
}
