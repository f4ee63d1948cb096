#include "support/HostMessagePump.h"

#include <cstdint>

// The module's message-pump entry (compiled into the test program).
extern "C" std::int32_t OmbrettePumpMessages();

void pumpHostMessages()
{
    OmbrettePumpMessages();
}
