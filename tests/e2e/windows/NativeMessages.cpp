/*
 * Dispatches messages queued for the calling thread until none remain, without waiting.
 */
#include "e2e/NativeMessages.h"

#include "platform/Win32.h"

void pumpHostMainThread(aaxhost::Host&)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
