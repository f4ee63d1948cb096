#include "aaxhost/system/TemporaryPaths.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/system/Interruption.h"
#include "aaxhost/system/LockWithin.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>

namespace aaxtool
{
namespace
{

// A commit moves a few files within their folders; one that takes longer than this is stuck, and
// the early end goes on without it.
constexpr std::chrono::milliseconds kCommitWait{500};

struct Registry
{
    std::recursive_mutex lock;
    std::set<std::string> paths;
    int commitHolds = 0; // nested holds of the thread that has the lock
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

} // namespace

void registerTemporaryPath(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> hold(registry().lock);
    registry().paths.insert(path);
}

void forgetTemporaryPath(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> hold(registry().lock);
    registry().paths.erase(path);
}

CommitHold::CommitHold()
{
    auto& shared = registry();
    shared.lock.lock();
    // Inside another hold the commit is part of that one, which already looked.
    if (shared.commitHolds == 0 && interruption() != 0)
    {
        shared.lock.unlock();
        throw ToolError("interrupted");
    }
    ++shared.commitHolds;
    held = true;
}

CommitHold::~CommitHold()
{
    release();
}

void CommitHold::release()
{
    if (!held)
        return;
    held = false;
    --registry().commitHolds;
    registry().lock.unlock();
}

void removeTemporaryPathsForGood()
{
    auto& shared = registry();
    if (!lockWithin(shared.lock, kCommitWait))
        return;
    // Kept locked: the process ends right after this.
    for (const auto& path : shared.paths)
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

} // namespace aaxtool
