#include "ToolRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string contents(const fs::path& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace

ToolFolder::ToolFolder()
{
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root = (fs::temp_directory_path() / ("aaxhost-test-" + std::to_string(getpid()) + "-" +
                                         std::to_string(stamp) + "-" + std::to_string(counter++)))
               .string();
    fs::create_directories(fs::path(root) / "tmp");
}

ToolFolder::~ToolFolder()
{
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::string ToolFolder::path(const std::string& name) const
{
    return (fs::path(root) / name).string();
}

std::vector<std::string> ToolFolder::files() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path().filename() != "tmp" && entry.path().filename() != "stdout" &&
            entry.path().filename() != "stderr")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ToolFolder::leftovers() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(root) / "tmp"))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string ToolFolder::command(const std::vector<std::string>& arguments, const std::string& prefix,
                                bool replaceShell) const
{
    std::ostringstream command;
    command << "cd " << quoted(root) << " && export TMPDIR=" << quoted(path("tmp")) << " && "
            << (replaceShell ? "exec " : "") << prefix << " " << quoted(AAXHOST_TOOL);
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
    result.out = contents(path("stdout"));
    result.err = contents(path("stderr"));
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
        _exit(127);
    }
    return RunningTool(child, root);
}

RunningTool::RunningTool(pid_t pid, std::string root_) : process(pid), root(std::move(root_)) {}

RunningTool::RunningTool(RunningTool&& other) noexcept
    : process(other.process), status(other.status), ended(other.ended), root(std::move(other.root))
{
    other.process = -1;
}

RunningTool::~RunningTool()
{
    if (process > 0 && !ended)
    {
        kill(process, SIGKILL);
        waitpid(process, &status, 0);
    }
}

bool RunningTool::waitFor(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ended && process > 0)
    {
        if (waitpid(process, &status, WNOHANG) == process)
            ended = true;
        else if (std::chrono::steady_clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ended;
}

ToolResult RunningTool::result() const
{
    ToolResult result;
    result.exitCode = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = contents(fs::path(root) / "stdout");
    result.err = contents(fs::path(root) / "stderr");
    return result;
}

bool processGone(pid_t pid)
{
    const std::string stat = contents("/proc/" + std::to_string(pid) + "/stat");
    // "PID (NAME) STATE ...": the name may hold spaces and parentheses.
    const auto close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.compare(close + 1, 3, " Z ") == 0);
}

std::string testCore()
{
    return AAXHOST_TEST_CORE;
}

std::string heldBackCore()
{
    return AAXHOST_HELD_BACK_CORE;
}

std::string faultyCore()
{
    return AAXHOST_FAULTY_CORE;
}

std::string hostileCore()
{
    return AAXHOST_HOSTILE_CORE;
}

std::string quietChunkCore()
{
    return AAXHOST_QUIET_CHUNK_CORE;
}

std::string simpleCore()
{
    return AAXHOST_SIMPLE_CORE;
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

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        out.push_back(line);
    return out;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
