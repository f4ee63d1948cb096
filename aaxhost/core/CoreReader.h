// A second, private instance of the core, opened directly through its VST 2.4 entry. The AAX
// side has no programs, so the tool asks the core itself what a state holds: it hands this
// instance the bank chunk of a saved state and reads the programs and values back. The validator
// reads the record itself through it.
//
// The reader never calls through a null function pointer of the record: an operation that needs
// one fails (ToolError) with fault()'s reason, and closing skips effClose without a dispatcher.
// Its texts are UTF-8 (TextEncoding.h).
#pragma once

#include "core_host/VstRecords.h"
#include "platform/Win32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace aaxtool
{

// Why the plug-in cannot drive a core with this record, by the plug-in's own check at binding: a
// null dispatcher, setParameter, getParameter or processReplacing (the functions it calls), or a
// count beyond its limits (core_host/CoreShape.h). Empty when the record is usable.
std::string recordFault(const AEffect& record);
// The one message for a core with such a record, shared by every step that needs the core.
std::string unusableCoreMessage(const std::string& fault);

class CoreReader
{
public:
    // Fails (ToolError) when the file does not load or its entry gives no record.
    explicit CoreReader(const std::string& corePath);
    ~CoreReader();
    CoreReader(const CoreReader&) = delete;
    CoreReader& operator=(const CoreReader&) = delete;

    const AEffect& record() const { return *effect; }
    // "main" or "Main": the entry the record came from.
    const char* entryName() const { return entry; }
    int parameterCount() const { return effect->numParams; }
    int programCount() const { return effect->numPrograms; }
    // recordFault of this core's record.
    std::string fault() const { return recordFault(*effect); }

    // effSetChunk with a bank chunk. What the core answers says nothing: many cores answer 0 for a
    // chunk they loaded (amsynth does), so the answer is not taken as a refusal.
    void loadBank(const std::vector<uint8_t>& chunk);
    int currentProgram();
    // Every program's name; the current program is selected again afterwards.
    std::vector<std::string> programNames();
    std::string parameterName(int index);
    std::string parameterDisplay(int index);
    std::string parameterLabel(int index);
    float parameter(int index);
    void setParameter(int index, float value);
    // effGetParameterProperties into `properties`; the core's answer (nonzero: it filled the record).
    VstIntPtr parameterProperties(int index, VstParameterProperties* properties);
    // The display text as the core's bytes (not converted: its length is what the plug-in keeps),
    // and whether the core ended it inside the 1024-byte buffer.
    std::string parameterDisplay(int index, bool& terminated);

    // The display updates (audioMasterUpdateDisplay) the core announced while it was resumed and
    // played silence for a while, blocks paced as a host plays them: their count and the longest
    // gap between two of them (or from the resume to the first).
    struct Announcements
    {
        int count = 0;
        double longestGapSeconds = 0.0;
    };
    Announcements announcementsWhilePlaying(double seconds, int sampleRate, int blockSize);

private:
    std::string text(int32_t opcode, int32_t index);
    VstIntPtr dispatch(int32_t opcode, int32_t index, VstIntPtr value, void* ptr);

    HMODULE library = nullptr;
    AEffect* effect = nullptr;
    const char* entry = "main";
};

} // namespace aaxtool
