// How a run ends: its one error line, and the early end of an interrupted run, which kills the
// checks it runs as child processes, removes its temporary paths (TemporaryPaths.h), writes the
// error line and ends the process.
#pragma once

#include <string>

namespace aaxtool
{

// Writes the run's one error line, "aaxhost: error: MESSAGE", to the tool's own standard error
// (also while a capture redirects it), unless the watcher's early end wrote it already; answers
// `exitCode`, or 128 + the signal for an interrupted run, whose message is "interrupted".
int reportError(const std::string& message, int exitCode);

// For the watchers: ends the run at once (children killed, temporary paths removed, the error line
// written, exit code 128 + the signal).
[[noreturn]] void endInterruptedRun();
// For the deadline's watcher: ends the run at once as endInterruptedRun does, with `message` as its
// error line and exit code 1.
[[noreturn]] void endTimedOutRun(const std::string& message);
// The watchers' own part: the tool's standard error as it was at the start, and ending the process
// without waiting for anything.
void writeOwnStandardError(const std::string& text);
[[noreturn]] void exitAtOnce(int exitCode);

} // namespace aaxtool
