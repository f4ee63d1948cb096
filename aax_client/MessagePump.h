// Linux only: the host's main thread dispatches JUCE's pending messages and timers through this
// entry, as a Windows host does by pumping its message queue.
#pragma once

#include <cstdint>

namespace aaxclient
{
constexpr const char* kMessagePumpEntryName = "OmbrettePumpMessages";
using MessagePumpProc = std::int32_t (*)();
} // namespace aaxclient
