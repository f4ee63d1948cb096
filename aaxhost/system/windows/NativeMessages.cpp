/*
 * Drains the calling thread's message queue and returns once it is empty, without waiting.
 */
#include "aaxhost/system/NativeMessages.h"

#include <windows.h>

namespace aaxtool
{

void pumpNativeMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace aaxtool
