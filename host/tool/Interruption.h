// Ctrl-C (SIGINT) and SIGTERM end every run within a moment. The tool's loops notice the
// interruption and leave through the ordinary error path, which removes temporary bundles and
// partial outputs on the way out. A run that does not get there within a short grace (stuck in a
// core's opcode, in open() of a FIFO, in a read) is ended from a watcher thread: the checks it runs
// as child processes killed, its temporary paths removed (TemporaryPaths.h), the one error line
// written, and the process gone. Either way the exit code is 128 + the signal's number.
#pragma once

#include <string>
#include <thread>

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

private:
    void watch();
    [[noreturn]] void endNow();

    int signals = -1; // signalfd of SIGINT and SIGTERM
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread watcher;
};

// The signal that interrupted the run; 0 while none did.
int interruption();
// Fails (ToolError) once an interruption arrived; called by the tool's long-running loops.
void stopIfInterrupted();
// Writes the run's one error line, "aaxhost: error: MESSAGE", to the tool's own standard error
// (also while a capture redirects it), unless the watcher's early end wrote it already; answers
// `exitCode`, or 128 + the signal for an interrupted run, whose message is "interrupted".
int reportError(const std::string& message, int exitCode);

} // namespace aaxtool
