// A second, private instance of the core, opened directly through its VST 2.4 entry. The AAX
// side has no programs, so the tool asks the core itself what a state holds: it hands this
// instance the bank chunk of a saved state and reads the programs and values back.
#pragma once

#include "core_host/VstRecords.h"
#include "platform/Win32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace aaxtool
{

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
    bool usesChunks() const;

    // effSetChunk with a bank chunk; true when the core accepted it.
    bool loadBank(const std::vector<uint8_t>& chunk);
    int currentProgram();
    // Every program's name; the current program is selected again afterwards.
    std::vector<std::string> programNames();
    std::string parameterName(int index);
    std::string parameterDisplay(int index);
    std::string parameterLabel(int index);
    float parameter(int index);
    void setParameter(int index, float value);
    // The display text, and whether the core ended it inside the 1024-byte buffer.
    std::string parameterDisplay(int index, bool& terminated);

private:
    std::string text(int32_t opcode, int32_t index);

    HMODULE library = nullptr;
    AEffect* effect = nullptr;
    const char* entry = "main";
};

} // namespace aaxtool
