// A program run in a child process with a time limit: what it printed on each stream, and how it
// ended (exit code, crash, or killed at the limit). A check that crashes or hangs there cannot
// take the caller down. POSIX: fork and exec into a process group of its own; Windows:
// CreateProcess into a job object of its own.
#pragma once

#include <string>
#include <vector>

namespace aaxtool
{

struct ChildResult
{
    bool started = false;
    bool timedOut = false;
    int exitCode = -1; // when it exited
    std::string crash; // how it crashed, when it did: "SIGSEGV (Segmentation fault)" and the like
    std::string out;
    std::string err;
    double seconds = 0.0;
};

// Runs `program` with `arguments` (without argv[0]); kills it after `seconds`. A non-empty
// `temporaryFolder` becomes the child's temporary folder (TMPDIR; TMP and TEMP on Windows), so that what a
// killed child left there can be removed by the caller. The child dies with the tool, however the tool ends.
// An interruption (Interruption.h) kills the child and fails (ToolError).
ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments, double seconds,
                     const std::string& temporaryFolder = {});

// Kills every child runChild is waiting for, with whatever it started: the early end of an
// interrupted run.
void killRunningChildren();

} // namespace aaxtool
