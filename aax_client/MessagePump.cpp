#include "MessagePump.h"

#include "platform/Export.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's dispatcher of one message from the message thread's queue (defined in juce_events).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// Dispatches every message and timer callback that is due, without waiting, and answers how
// many were dispatched. Must be called on the thread that started JUCE (the host's main thread).
OMBRETTE_EXPORT std::int32_t OmbrettePumpMessages()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || !manager->isThisTheMessageThread())
        return 0;
    std::int32_t dispatched = 0;
    while (juce::dispatchNextMessageOnSystemQueue(true))
        ++dispatched;
    return dispatched;
}
