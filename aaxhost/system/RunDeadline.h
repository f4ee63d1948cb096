// --timeout of the commands that run a core once (render, params, state show): a core that hangs
// would hold them for ever. When the run has not ended by its deadline, a watcher thread ends it as
// an interruption does (RunEnd.h): children killed, temporary paths and partial outputs removed,
// one error line, exit code 1.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace aaxtool
{

class RunDeadline
{
public:
    // `seconds` <= 0: no deadline. `what` names the run in the error line ("the render").
    RunDeadline(double seconds, std::string what);
    // The run ended in time: the watcher leaves.
    ~RunDeadline();
    RunDeadline(const RunDeadline&) = delete;
    RunDeadline& operator=(const RunDeadline&) = delete;

private:
    void watch(double seconds);

    std::string what;
    std::mutex lock;
    std::condition_variable wake;
    bool ended = false;
    std::thread watcher;
};

} // namespace aaxtool
