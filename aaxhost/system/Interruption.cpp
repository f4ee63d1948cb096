/*
 * Keeps one process-wide atomic signal number, which the watchers note and the tool's loops poll.
 */
#include "aaxhost/system/Interruption.h"

#include "aaxhost/base/ToolError.h"

#include <atomic>

namespace aaxtool
{
namespace
{

std::atomic<int> signalNumber{0};

} // namespace

int interruption()
{
    return signalNumber.load();
}

void stopIfInterrupted()
{
    if (interruption() != 0)
        throw ToolError("interrupted");
}

void noteInterruption(int signal)
{
    int none = 0;
    // Only a zero is replaced: after SIGINT (2), a later SIGTERM leaves 2.
    signalNumber.compare_exchange_strong(none, signal);
}

} // namespace aaxtool
