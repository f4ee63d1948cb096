// The paths a run leaves while it works (partial outputs, staged bundles, the validator's scratch
// folders), so that a run ended early by an interruption (Interruption.h) can remove them from
// another thread. One lock guards the registry; committing outputs holds it too.
#pragma once

#include <string>

namespace aaxtool
{

void registerTemporaryPath(const std::string& path);
void forgetTemporaryPath(const std::string& path);

// Held while outputs are moved into place: an early end waits for it, so the outputs of a run are
// committed together or not at all. The outermost hold fails (ToolError "interrupted") once an
// interruption has arrived: an interrupted run commits nothing.
class CommitHold
{
public:
    CommitHold();
    ~CommitHold();
    CommitHold(const CommitHold&) = delete;
    CommitHold& operator=(const CommitHold&) = delete;

    // Ends the hold before destruction.
    void release();

private:
    bool held = false;
};

// The early end's removal: every registered path, after a commit in progress (waited for a
// bounded time). The registry stays held, so nothing is committed afterwards.
void removeTemporaryPathsForGood();

} // namespace aaxtool
