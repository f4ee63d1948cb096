/*
 * Stages a temporary folder tree, runs a copy of this program in it as a child process, and judges
 * the child by exit status and captured output. The parent enters through run(), which puts a flag
 * on the command line; in the child, parseChildFlag() strips that flag and sets the state
 * inChild() reports. The tree is removed once the output has been read.
 */
#include "LayoutRunner.h"

#include "ProgramPaths.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace layout
{
namespace
{

constexpr const char* kChildFlag = "--ombrette-layout-child";
bool childMode = false;

fs::path freshRoot()
{
    // The counter separates roots made within one clock tick; the time stamp separates runs of the
    // program, whose counters each start at 0.
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path root = fs::path(testpaths::temporaryFolder()) /
                    ("ombrette-layout-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(root);
    return root;
}

// Splitting keeps the result below root: appending "/Audio" whole would replace root on POSIX,
// while here the empty first part is skipped and root/Audio results.
fs::path under(const fs::path& root, const std::string& relative)
{
    fs::path result = root;
    std::stringstream parts(relative);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (!part.empty())
            result /= part;
    return result;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

Result run(const Plan& plan)
{
    Result result;
    const fs::path root = freshRoot();
    const fs::path moduleFolder = under(root, plan.moduleFolder);
    fs::create_directories(moduleFolder);
    const fs::path program = moduleFolder / fs::path(testpaths::programPath()).filename();
    fs::copy_file(testpaths::programPath(), program, fs::copy_options::overwrite_existing);
    if (!plan.coreSource.empty())
    {
        const fs::path core = under(root, plan.coreDestination);
        fs::create_directories(core.parent_path());
        fs::copy_file(plan.coreSource, core, fs::copy_options::overwrite_existing);
    }

    const fs::path outputFile = root / "child-output.txt";
    // The order of the redirections matters: stdout goes to the file first, then stderr joins it
    // there.
    std::string command = quoted(program.string()) + " " + kChildFlag + " --gtest_filter=LayoutChild." +
                          plan.childTest + " > " + quoted(outputFile.string()) + " 2>&1";
#if defined(_WIN32)
    command = "\"" + command + "\""; // cmd /c strips one pair of quotes around the whole line
#endif
    const int status = std::system(command.c_str());
    {
        // Closed before the folder is removed: Windows keeps an open file.
        std::ifstream in(outputFile);
        std::stringstream text;
        text << in.rdbuf();
        result.output = text.str();
    }
    // A filter that matches nothing also exits with 0: require the one test to have passed.
    result.passed = status == 0 && result.output.find("[  PASSED  ] 1 test") != std::string::npos;
    // On Windows the child's program may stay locked for a moment after it ended.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        std::error_code error;
        // Cleanup errors do not throw or alter the result; after 50 tries 20 ms apart, about a
        // second, the folder is left behind.
        fs::remove_all(root, error);
        if (!error && !fs::exists(root, error))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return result;
}

bool inChild()
{
    return childMode;
}

void parseChildFlag(int& argc, char** argv)
{
    // Compacts in place: kept never passes i, so no unread argument is overwritten. With {program,
    // flag, filter}, argc goes from 3 to 2 and argv[2] becomes the null terminator.
    int kept = 0;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], kChildFlag) == 0)
            childMode = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

} // namespace layout
