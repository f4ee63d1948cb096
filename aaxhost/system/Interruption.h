// Ctrl-C (SIGINT) and SIGTERM end every run within a moment. The tool's loops notice the
// interruption and leave through the ordinary error path, which removes temporary bundles and
// partial outputs on the way out. A run that does not get there within a short grace (stuck in a
// core's opcode, in open() of a FIFO, in a read) is ended from a watcher thread: the checks it runs
// as child processes killed, its temporary paths removed (TemporaryPaths.h), the one error line
// written, and the process gone. Either way the exit code is 128 + the signal's number. On Windows
// Ctrl-C counts as SIGINT and Ctrl-Break or closing the console as SIGTERM.
#pragma once

#include <memory>
#include <string>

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

// The signal that interrupted the run; 0 while none did.
int interruption();
// Fails (ToolError) once an interruption arrived; called by the tool's long-running loops.
void stopIfInterrupted();
// Writes the run's one error line, "aaxhost: error: MESSAGE", to the tool's own standard error
// (also while a capture redirects it), unless the watcher's early end wrote it already; answers
// `exitCode`, or 128 + the signal for an interrupted run, whose message is "interrupted".
int reportError(const std::string& message, int exitCode);

// For the watchers: keeps the first signal's number; ends the run at once (children killed,
// temporary paths removed, the error line written, exit code 128 + the signal).
void noteInterruption(int signal);
[[noreturn]] void endInterruptedRun();
// The watchers' own part: the tool's standard error as it was at the start, and ending the process
// without waiting for anything.
void writeOwnStandardError(const std::string& text);
[[noreturn]] void exitAtOnce(int exitCode);

} // namespace aaxtool
