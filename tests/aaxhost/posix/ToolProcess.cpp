/*
 * Runs the tool through /bin/sh, either to its end or in the background, and reads back what it
 * wrote. Both ways build the same shell line, which sends output to the files stdout and stderr in
 * the test's folder, so a later run there overwrites an earlier one's. A background run's exit
 * code is known only once waitFor has collected the process.
 */
#include "../ToolRun.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::string quoted(const std::string& text)
{
    // Inside single quotes the shell takes all but the quote itself literally, so each one closes
    // the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

std::string ToolFolder::command(const std::vector<std::string>& arguments, const std::string& prefix,
                                bool replaceShell) const
{
    std::ostringstream command;
    // The prefix stays unquoted so that the shell splits it into words, as in "env -u DISPLAY"; a
    // value with spaces must bring its own quotes.
    command << "cd " << quoted(root) << " && export TMPDIR=" << quoted(path("tmp")) << " && "
            << (replaceShell ? "exec " : "") << prefix << " " << quoted(toolProgram());
    for (const auto& argument : arguments)
        command << ' ' << quoted(argument);
    command << " >" << quoted(path("stdout")) << " 2>" << quoted(path("stderr")) << " </dev/null";
    return command.str();
}

ToolResult ToolFolder::run(const std::vector<std::string>& arguments, const std::string& prefix) const
{
    const int status = std::system(command(arguments, prefix, false).c_str());
    ToolResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = fileContents(path("stdout"));
    result.err = fileContents(path("stderr"));
    return result;
}

RunningTool ToolFolder::start(const std::vector<std::string>& arguments, const std::string& prefix) const
{
    // The shell replaces itself with the prefix's program or the tool, so the ID is theirs.
    const std::string line = command(arguments, prefix, true);
    const pid_t child = fork();
    if (child == 0)
    {
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit keeps the child from running the test process's exit
        // handlers or flushing its copied buffers.
        _exit(127);
    }
    return RunningTool(child, child, root);
}

RunningTool::~RunningTool()
{
    // Once collected, the ID may belong to another process, so it must not be signalled.
    if (process > 0 && !ended)
    {
        kill(static_cast<pid_t>(process), SIGKILL);
        waitpid(static_cast<pid_t>(process), &status, 0);
    }
}

bool RunningTool::waitFor(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ended && process > 0)
    {
        // Asked before the deadline is checked, so waitFor(0) still notices a process that has
        // ended.
        if (waitpid(static_cast<pid_t>(process), &status, WNOHANG) == process)
            ended = true;
        else if (std::chrono::steady_clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ended;
}

bool RunningTool::terminate()
{
    return kill(static_cast<pid_t>(process), SIGTERM) == 0;
}

ToolResult RunningTool::result() const
{
    ToolResult result;
    // -1 while the process is uncollected, or when a signal ended it.
    result.exitCode = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = fileContents((fs::path(root) / "stdout").string());
    result.err = fileContents((fs::path(root) / "stderr").string());
    return result;
}

bool processGone(long pid)
{
    const std::string stat = fileContents("/proc/" + std::to_string(pid) + "/stat");
    // "PID (NAME) STATE ...": the name may hold spaces and parentheses.
    const auto close = stat.rfind(')');
    // A zombie counts as gone: it has ended and only awaits its parent. Searching from the last
    // parenthesis, "7 (a) b) Z 1" still yields Z.
    return stat.empty() || (close != std::string::npos && stat.compare(close + 1, 3, " Z ") == 0);
}

std::string displayPrefix(bool& available)
{
    // A display of the test's own where xvfb-run is there: tests running at the same time on one
    // shared display would cover each other's windows, and a covered window has no picture.
    available = true;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0)
        return "xvfb-run -a -s '-screen 0 1024x768x24'";
    available = std::getenv("DISPLAY") != nullptr;
    return "";
}

bool linuxCoreUsable(const std::string& path)
{
    return fs::exists(path);
}

bool windowsTool()
{
    return false;
}

std::string wildWriteCrash()
{
    return "crashed: SIGSEGV";
}
