// Runs aaxhost as a subprocess in a test's own temporary folder (also its TMPDIR, so staged
// bundles land there) and keeps its exit code and both output streams.
#pragma once

#include <string>
#include <vector>

struct ToolResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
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

private:
    std::string root;
};

std::string testCore();
std::string heldBackCore();
std::string faultyCore();
// Answers 0 for a bank chunk it loads, as amsynth does; three programs.
std::string quietChunkCore();
// One parameter, no chunks, no programs.
std::string simpleCore();
// Misbehaves as the environment variable OMBRETTE_HOSTILE_CORE asks (HostileCore.cpp).
std::string hostileCore();
// A prefix that gives the tool an X display of its own (xvfb-run), else the tests' display;
// `available` is false when there is neither.
std::string displayPrefix(bool& available);
// The lines of a text, without the empty last one.
std::vector<std::string> lines(const std::string& text);
