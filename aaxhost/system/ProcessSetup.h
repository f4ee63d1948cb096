// What the tool sets up in its process before any command runs.
#pragma once

namespace aaxtool
{

// Windows: the standard streams carry bytes as they are (the same output on both systems, no
// "\r\n"), and a crash shows no dialog that would wait for a user (a check's child inherits this)
// and starts no debugger: the process ends at once with the exception's code, after one line.
// Elsewhere nothing needs doing.
void prepareProcess();

// True when standard error is a terminal that shows the progress line's control sequences.
bool standardErrorIsTerminal();

} // namespace aaxtool
