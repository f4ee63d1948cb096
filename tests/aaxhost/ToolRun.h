// Runs aaxhost as a subprocess in a test's own temporary folder (also its TMPDIR, so staged
// bundles land there) and keeps its exit code and both output streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ToolResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A tool run started in the background (ToolFolder::start), for the tests that stop or kill it.
class RunningTool
{
public:
    // `process`: the process ID on POSIX, the process handle on Windows.
    RunningTool(std::intptr_t process, long id, std::string root);
    // A run still going is killed (SIGKILL; TerminateProcess) and reaped.
    ~RunningTool();
    RunningTool(RunningTool&& other) noexcept;
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;
    RunningTool& operator=(RunningTool&&) = delete;

    // The process started: the tool itself, or the program of the prefix (xvfb-run).
    long pid() const { return id; }
    // Waits for the run to end, at most `seconds`; false when it still runs.
    bool waitFor(double seconds);
    // Asks the run to stop as a user's SIGTERM does; false where the system has no such request
    // for a program without a console of its own (Windows).
    bool terminate();
    // Exit code and output streams, once the run ended.
    ToolResult result() const;

private:
    std::intptr_t process = -1;
    long id = -1;
    int status = 0; // the wait status on POSIX, the exit code on Windows
    bool ended = false;
    std::string root;
};

class ToolFolder
{
public:
    ToolFolder();
    ~ToolFolder();
    ToolFolder(const ToolFolder&) = delete;
    ToolFolder& operator=(const ToolFolder&) = delete;

    // A path inside the folder.
    std::string path(const std::string& name) const;
    // The files in the folder (not in its temporary subfolder), sorted.
    std::vector<std::string> files() const;
    // The entries the tool left in its temporary folder.
    std::vector<std::string> leftovers() const;

    ToolResult run(const std::vector<std::string>& arguments, const std::string& prefix = "") const;
    // Runs the tool like run(), without waiting for it.
    RunningTool start(const std::vector<std::string>& arguments, const std::string& prefix = "") const;

private:
    std::string command(const std::vector<std::string>& arguments, const std::string& prefix,
                        bool replaceShell) const;

    std::string root;
};

// A file of the build, given from the test program's folder (as CMake gives them: relative, so that a
// Windows program under Wine finds them as well as a Linux one).
std::string testFile(const std::string& fromTests);
// The tool the tests run.
std::string toolProgram();
std::string testCore();
std::string heldBackCore();
std::string faultyCore();
// Answers 0 for a bank chunk it loads, as amsynth does; three programs.
std::string quietChunkCore();
// One parameter, no chunks, no programs.
std::string simpleCore();
// Misbehaves as the environment variable OMBRETTE_HOSTILE_CORE asks (HostileCore.cpp).
std::string hostileCore();
// True when a core Debian installs (a Linux library, /usr/lib/vst/...) is there and the tool can
// load it: never on Windows.
bool linuxCoreUsable(const std::string& path);
// True when the tool under test is the Windows one (run under Wine here).
bool windowsTool();
// A path as the tool prints one it made itself: with the system's own separators.
std::string nativePath(const std::string& path);
// How a check that crashed on a wild write (the faulty core's processReplacing) is described.
std::string wildWriteCrash();
// A prefix that gives the tool an X display of its own (xvfb-run), else the tests' display;
// `available` is false when there is neither.
std::string displayPrefix(bool& available);
// True when no process has this ID any more, or only its exit status is left (a zombie).
bool processGone(long pid);
// A file's bytes as a text (empty when it cannot be read).
std::string fileContents(const std::string& path);
// A file's bytes (none when it cannot be read), and a file written with these bytes.
std::vector<uint8_t> fileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The lines of a text, without the empty last one.
std::vector<std::string> lines(const std::string& text);
