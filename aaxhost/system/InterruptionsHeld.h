// Holds back, while it lives, the signals that would end the tool by their default action while it
// places its outputs: SIGINT, SIGTERM and SIGHUP (SIGINT and SIGTERM reach the interruption
// watcher, which waits for the commit hold instead). On Windows the console's events reach the
// watcher alone, so nothing needs holding there.
#pragma once

#include <memory>

namespace aaxtool
{

class InterruptionsHeld
{
public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

    struct Mask;

private:
    std::unique_ptr<Mask> previous;
};

} // namespace aaxtool
