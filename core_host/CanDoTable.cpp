/*
 * Answers capability questions by name from a fixed table, where a name without a row gets the
 * same 0 as one listed as unsupported.
 */
#include "CanDoTable.h"

#include <cstring>

namespace corehost
{

const CanDoRow canDoTable[] = {
    {"sendVstEvents", 1},
    {"sendVstMidiEvent", 1},
    {"sendVstTimeInfo", 1},
    {"receiveVstEvents", 0},
    {"receiveVstMidiEvent", 0},
    {"receiveVstTimeInfo", 0},
    {"reportConnectionChanges", 0},
    {"acceptIOChanges", 0},
    {"sizeWindow", 0},
    {"asyncProcessing", 0},
    {"offline", 0},
    {"supplyIdle", 1},
    {"supportShell", 0},
    {"<end>", -1},
};

VstInt32 answerCanDo(const char* name)
{
    if (name == nullptr)
        return 0;
    // The end row stops the loop before its name is compared, so asking for "<end>" gives 0, not
    // -1.
    for (const CanDoRow* row = canDoTable; row->answer >= 0; ++row)
        if (std::strcmp(row->name, name) == 0)
            return row->answer;
    return 0;
}

} // namespace corehost
