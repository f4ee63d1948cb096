// The operations of the host-call fuzzer, shared with its seed writer: one byte each in the
// input, followed by that operation's arguments.
#pragma once

#include "FuzzSupport.h"
#include "core_host/VstRecords.h"

#include <cstdint>
#include <functional>

namespace hostcalls
{

enum Operation : uint8_t
{
    initialize,        // Initialize and ResetFieldData, through the host
    uninitialize,      // Uninitialize; the host drops the instance and keeps calling the effect object
    setValue,          // parameter, value: SetParameterNormalizedValue
    updateValue,       // parameter, value, source: UpdateParameterNormalizedValue
    getValue,          // parameter, length: normalised value and its text
    valueToText,       // parameter, value, length: text of a value, then the value of that text
    textToValue,       // parameter, text: GetParameterValueFromString
    describeParameter, // parameter, index, length, delta: steps, names, defaults, index, touch
    saveChunk,         // index, chunk ID: count, ID from index, size, then the data
    setChunk,          // chunk ID, size field, data: SetChunk with those bytes
    compareChunk,      // chunk ID, size field, data: CompareActiveChunk with those bytes
    restoreSaved,      // SetChunk and CompareActiveChunk with the chunk saved last
    coefficients,      // GenerateCoefficients
    resetField,        // field, size: ResetFieldData into a block of that size
    render,            // length: one block through the render callback
    openEditor,        // container mode: the GUI object, initialised and attached
    editorCalls,       // selector: timer wake-up, view size, or closing the editor
    idle,              // the host's idle (TimerWakeup) and its message loop
    notification,      // type, data: NotificationReceived
    coreCallsHost,     // opcode choice, index, value, amount: the core calls the host callback
    operationCount
};

// Parameter choices: the master bypass, the core's first five IDs (one beyond the test core's
// four), an empty ID, and a text from the input.
constexpr uint8_t kParameterChoices = 8;
constexpr uint8_t kBypassParameter = 0;
constexpr uint8_t kInputTextParameter = 7;

// Chunk ID choices: the controls-state chunk, the state chunk, a number from the input.
constexpr uint8_t kControlsChunk = 0;
constexpr uint8_t kStateChunk = 1;
constexpr uint8_t kInputChunkID = 2;

// The core as the sequence's core calls reach it: its host callback and its live record (a call
// is made only when both are there).
struct CoreAccess
{
    std::function<audioMasterCallback()> host;
    std::function<AEffect*()> effect;
};

// Makes one instance (its layout read from the input) and performs up to 64 operations on it.
void runSequence(fuzzsupport::ByteReader& in, const CoreAccess& core);

} // namespace hostcalls
