/*
 * Gives a test its own scratch folder, which lives as long as its ToolFolder, and finds the
 * build's files from the test program's folder. Outputs are listed from the root and leftovers
 * from its tmp subfolder, so the two never mix. The free functions read and write whole files and
 * split text for the assertions.
 */
#include "ToolRun.h"

#include "support/ProgramPaths.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

std::string fileContents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

ToolFolder::ToolFolder()
{
    // The random number is drawn once per process and the atomic counter grows with each folder,
    // so neither parallel test programs nor threads should share a name.
    static std::atomic<int> counter{0};
    static const unsigned int program = std::random_device()();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root =
        (fs::path(testpaths::temporaryFolder()) / ("aaxhost-test-" + std::to_string(program) + "-" +
                                                   std::to_string(stamp) + "-" + std::to_string(counter++)))
            .string();
    fs::create_directories(fs::path(root) / "tmp");
}

ToolFolder::~ToolFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

RunningTool::RunningTool(std::intptr_t process_, long id_, std::string root_)
    : process(process_), id(id_), root(std::move(root_))
{
}

RunningTool::RunningTool(RunningTool&& other) noexcept
    : process(other.process), id(other.id), status(other.status), ended(other.ended),
      root(std::move(other.root))
{
    // Only one object may hold the process; -1 marks the source as holding none.
    other.process = -1;
}

std::string ToolFolder::path(const std::string& name) const
{
    // An absolute name replaces the root instead of being joined to it.
    return (fs::path(root) / name).string();
}

std::vector<std::string> ToolFolder::files() const
{
    std::vector<std::string> names;
    // Looks at the top level only, so a subfolder counts as one name. Sorting makes lists
    // comparable, as directory order is unspecified.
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

std::string testFile(const std::string& fromTests)
{
    // Folds ".." by text alone, without the disk: a/tests/../bin/x becomes a/bin/x.
    return (fs::path(testpaths::programFolder()) / fromTests).lexically_normal().string();
}

std::string nativePath(const std::string& path)
{
    return fs::path(path).make_preferred().string();
}

std::string toolProgram()
{
    return testFile(AAXHOST_TOOL);
}

std::string testCore()
{
    return testFile(AAXHOST_TEST_CORE);
}

std::string heldBackCore()
{
    return testFile(AAXHOST_HELD_BACK_CORE);
}

std::string faultyCore()
{
    return testFile(AAXHOST_FAULTY_CORE);
}

std::string hostileCore()
{
    return testFile(AAXHOST_HOSTILE_CORE);
}

std::string quietChunkCore()
{
    return testFile(AAXHOST_QUIET_CHUNK_CORE);
}

std::string simpleCore()
{
    return testFile(AAXHOST_SIMPLE_CORE);
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream stream(text);
    std::string line;
    // "a\n\nb" gives three lines, the middle one empty; empty text gives none.
    while (std::getline(stream, line))
        out.push_back(line);
    return out;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that failed to open reads as ended at once, hence no bytes.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Replaces earlier content, and the temporary stream closes before the function returns, so a
    // tool started next sees all the bytes.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
