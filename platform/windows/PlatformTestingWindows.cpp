// What tests observe of the real Win32: message boxes are real modal dialogs here, so a watcher
// thread finds each one of this process, reads its texts and presses OK, as a user would.
#include "platform/PlatformTesting.h"
#include "platform/Win32.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform
{
namespace
{

struct Watcher
{
    std::mutex lock;
    std::vector<MessageBoxRecord> boxes;
    std::atomic<bool> running{false};
};

Watcher& watcher()
{
    static Watcher instance;
    return instance;
}

BOOL CALLBACK findStaticText(HWND child, LPARAM found)
{
    char className[32] = {};
    GetClassNameA(child, className, sizeof(className));
    if (lstrcmpiA(className, "Static") != 0)
        return TRUE;
    char text[1024] = {};
    if (GetWindowTextA(child, text, sizeof(text)) > 0)
    {
        *reinterpret_cast<std::string*>(found) = text;
        return FALSE;
    }
    return TRUE;
}

void dismissMessageBox(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window))
        return;

    MessageBoxRecord record;
    char caption[256] = {};
    GetWindowTextA(window, caption, sizeof(caption));
    record.caption = caption;
    EnumChildWindows(window, findStaticText, reinterpret_cast<LPARAM>(&record.text));
    record.hadOwner = GetWindow(window, GW_OWNER) != nullptr;
    // MB_OK shows the OK button alone.
    record.type = GetDlgItem(window, IDCANCEL) == nullptr && GetDlgItem(window, IDNO) == nullptr ? MB_OK : 1u;
    {
        std::lock_guard<std::mutex> guard(watcher().lock);
        watcher().boxes.push_back(record);
    }
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Only the desktop's dialog windows are looked at (message boxes are of the dialog class): walking
// every window of the session would cost a call to the window server per window, many times a
// second, in every program that links this.
void dismissMessageBoxes()
{
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, "#32770", nullptr)) != nullptr)
        dismissMessageBox(window);
}

void startWatcher()
{
    bool expected = false;
    if (!watcher().running.compare_exchange_strong(expected, true))
        return;
    // The first look on this thread: it sets up the window system's driver here, before any
    // module's start-up code runs under the loader's lock and could wait for the watcher doing so.
    dismissMessageBoxes();
    std::thread(
        []
        {
            for (;;)
            {
                dismissMessageBoxes();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
        .detach();
}

// Started with the test program, before any box can appear.
const bool watcherStarted = (startWatcher(), true);

} // namespace

std::vector<MessageBoxRecord> takeMessageBoxes()
{
    std::lock_guard<std::mutex> guard(watcher().lock);
    std::vector<MessageBoxRecord> taken;
    taken.swap(watcher().boxes);
    return taken;
}

bool canInjectFailures()
{
    return false;
}

bool allowsLongModulePaths()
{
    return false;
}

void injectFailure(InjectableCall, unsigned long) {}

} // namespace platform
