// The watcher of the signals that interrupt a run (Interruption.h). A run that does not leave
// within a short grace (stuck in a core's opcode, in open() of a FIFO, in a read) is ended from the
// watcher's thread (RunEnd.h). The exit code is 128 + the signal's number.
#pragma once

#include <memory>

namespace aaxtool
{

// Lives in main() around the commands, made before any other thread: takes the signals from its
// construction on (they stay blocked in every thread and reach only its watcher), and joins the
// watcher before main() returns.
class InterruptionWatch
{
public:
    InterruptionWatch();
    ~InterruptionWatch();
    InterruptionWatch(const InterruptionWatch&) = delete;
    InterruptionWatch& operator=(const InterruptionWatch&) = delete;

    struct Watcher; // the system's own way of telling the tool

private:
    std::unique_ptr<Watcher> watcher;
};

} // namespace aaxtool
