// The host's own message queue, which a Windows host's main thread empties between its other work:
// the plug-in's windows and timers live on it. Elsewhere the plug-in has no such queue.
#pragma once

namespace aaxtool
{

// Dispatches the messages waiting for this thread.
void pumpNativeMessages();

} // namespace aaxtool
