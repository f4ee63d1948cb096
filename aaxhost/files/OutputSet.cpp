#include "aaxhost/files/OutputSet.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/StandardStreams.h"
#include "aaxhost/system/InterruptionsHeld.h"
#include "aaxhost/system/TemporaryPaths.h"
#include "aaxhost/system/ThisProgram.h"

#include <atomic>
#include <filesystem>

namespace fs = std::filesystem;

namespace aaxtool
{
namespace
{

// Beside the destination, so that both renames stay inside one file system.
std::string backupPathFor(const std::string& destination)
{
    static std::atomic<unsigned> serial{0};
    const fs::path target(destination);
    return (target.parent_path() / ("." + target.filename().string() + ".backup-" +
                                    std::to_string(processId()) + "-" + std::to_string(serial++)))
        .string();
}

struct Step
{
    OutputFile* file;
    std::string backup; // where the destination's earlier file waits; empty when it had none
    bool placed = false;
};

// Gives every destination back what it held, the last step first; answers what could not be
// given back, for the error message.
std::string rollBack(const std::vector<Step>& steps)
{
    std::string left;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
    {
        std::error_code error;
        const std::string& destination = step->file->path();
        if (!step->backup.empty())
            fs::rename(step->backup, destination, error); // replaces the new file, if placed
        else if (step->placed)
            fs::remove(destination, error);
        if (error)
            left += "; " + destination + " could not be restored (" + error.message() + ")" +
                    (step->backup.empty() ? "" : ": its earlier file is " + step->backup);
    }
    return left;
}

} // namespace

OutputFile& OutputSet::add(const std::string& destination)
{
    files.push_back(std::make_unique<OutputFile>(destination));
    return *files.back();
}

void OutputSet::commit()
{
    // One hold for the whole set: an interruption finds every output in place or none.
    const CommitHold together;
    const InterruptionsHeld held;
    std::vector<Step> steps;
    try
    {
        for (const auto& file : files)
        {
            if (isStandardStream(file->path()))
                continue;
            Step step{file.get(), {}};
            std::error_code error;
            const auto status = fs::symlink_status(file->path(), error);
            if (fs::is_directory(status))
                throw ToolError("cannot write " + file->path() + ": it is a folder");
            if (fs::exists(status))
            {
                step.backup = backupPathFor(file->path());
                fs::rename(file->path(), step.backup, error);
                if (error)
                    throw ToolError("cannot replace " + file->path() + ": " + error.message());
            }
            steps.push_back(std::move(step));
        }
        for (auto& step : steps)
        {
            step.file->commit();
            step.placed = true;
        }
        // Last: what reached standard output cannot be taken back, and a reader that went away
        // leaves the files as they were.
        for (const auto& file : files)
            if (isStandardStream(file->path()))
                file->commit();
    }
    catch (const ToolError& error)
    {
        const std::string left = rollBack(steps);
        if (left.empty())
            throw;
        throw ToolError(error.what() + left);
    }
    catch (...)
    {
        rollBack(steps);
        throw;
    }
    for (const auto& step : steps)
        if (!step.backup.empty())
        {
            std::error_code ignored;
            fs::remove(step.backup, ignored);
        }
}

} // namespace aaxtool
