/*
 * Dispatches the calling thread's queued messages and returns once none are left, without waiting.
 */
#include "support/HostMessagePump.h"

#include "platform/Win32.h"

void pumpHostMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
