#include "Interruption.h"

#include "ToolError.h"

#include <csignal>

namespace aaxtool
{
namespace
{

volatile std::sig_atomic_t interrupted = 0;

extern "C" void noteInterruption(int)
{
    interrupted = 1;
}

} // namespace

void catchInterruptions()
{
    std::signal(SIGINT, &noteInterruption);
    std::signal(SIGTERM, &noteInterruption);
}

void stopIfInterrupted()
{
    if (interrupted != 0)
        throw ToolError("interrupted");
}

} // namespace aaxtool
