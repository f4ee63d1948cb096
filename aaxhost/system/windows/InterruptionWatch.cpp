// The console's control events: the system calls the handler on a thread of its own, which serves
// as the watcher. Ctrl-C counts as SIGINT; Ctrl-Break, closing the console, logging off and
// shutting down count as SIGTERM.
#include "aaxhost/system/InterruptionWatch.h"

#include "aaxhost/system/Interruption.h"
#include "aaxhost/system/RunEnd.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace aaxtool
{
namespace
{

// How long the main thread has to leave through its error path before the watcher ends the run.
constexpr DWORD kGraceMilliseconds = 300;

// The tool's standard error as it was at the start (a capture may redirect it).
std::atomic<HANDLE> ownError{nullptr};
// Set once main() is done with the commands: later events are left to the process's end.
std::atomic<HANDLE> finished{nullptr};

BOOL WINAPI onControl(DWORD event)
{
    const HANDLE done = finished.load();
    if (done == nullptr || WaitForSingleObject(done, 0) == WAIT_OBJECT_0)
        return TRUE;
    const bool first = interruption() == 0;
    noteInterruption(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    // A second event ends the run at once; the first leaves the main thread a grace to leave.
    if (first && WaitForSingleObject(done, kGraceMilliseconds) == WAIT_OBJECT_0)
        return TRUE;
    endInterruptedRun();
}

} // namespace

struct InterruptionWatch::Watcher
{
};

InterruptionWatch::InterruptionWatch() : watcher(std::make_unique<Watcher>())
{
    HANDLE duplicate = nullptr;
    const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    if (standardError != nullptr && standardError != INVALID_HANDLE_VALUE &&
        DuplicateHandle(GetCurrentProcess(), standardError, GetCurrentProcess(), &duplicate, 0, FALSE,
                        DUPLICATE_SAME_ACCESS))
        ownError = duplicate;
    finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onControl, TRUE);
}

InterruptionWatch::~InterruptionWatch()
{
    // The handler stays: an event after this must not end the process by the default action
    // instead of main's exit code.
    SetEvent(finished.load());
}

void writeOwnStandardError(const std::string& text)
{
    HANDLE target = ownError.load();
    if (target == nullptr)
        target = GetStdHandle(STD_ERROR_HANDLE);
    std::size_t done = 0;
    while (done < text.size())
    {
        DWORD written = 0;
        if (!WriteFile(target, text.data() + done, static_cast<DWORD>(text.size() - done), &written,
                       nullptr) ||
            written == 0)
            return;
        done += written;
    }
}

void exitAtOnce(int exitCode)
{
    // Not ExitProcess: a module's detach code could hold the process up.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    for (;;)
        Sleep(INFINITE);
}

} // namespace aaxtool
