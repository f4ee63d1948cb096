// Ctrl-C (SIGINT) and SIGTERM end every run within a moment. The tool's loops notice the
// interruption here and leave through the ordinary error path, which removes temporary bundles and
// partial outputs on the way out; a run that does not get there within a short grace is ended from
// the watcher (InterruptionWatch.h, RunEnd.h). On Windows Ctrl-C counts as SIGINT and Ctrl-Break or
// closing the console as SIGTERM.
#pragma once

namespace aaxtool
{

// The signal that interrupted the run; 0 while none did.
int interruption();
// Fails (ToolError) once an interruption arrived; called by the tool's long-running loops.
void stopIfInterrupted();
// For the watchers: keeps the first signal's number.
void noteInterruption(int signal);

} // namespace aaxtool
