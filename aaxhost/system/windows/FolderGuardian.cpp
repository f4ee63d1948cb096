#include "aaxhost/system/FolderGuardian.h"

#include "aaxhost/system/TemporaryFolder.h"
#include "aaxhost/system/ThisProgram.h"
#include "aaxhost/system/windows/CommandLine.h"
#include "aaxhost/system/windows/WideText.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace aaxtool
{
namespace
{

// The hidden first argument of a guardian's run.
constexpr char kGuardianArgument[] = "--folder-guardian";

HANDLE startGuardian(const std::string& folder)
{
    const std::wstring self = wideText(selfProgram());
    if (self.empty())
        return nullptr;
    std::wstring line = commandLine(
        {self, wideText(kGuardianArgument), std::to_wstring(GetCurrentProcessId()), wideText(folder)});
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // Out of the tool's job, where the job allows it, so that ending the job does not end the
    // guardian before its work.
    const DWORD flags = DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW;
    if (!CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, FALSE, flags | CREATE_BREAKAWAY_FROM_JOB,
                        nullptr, nullptr, &startup, &process) &&
        !CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                        &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

} // namespace

struct FolderGuardian::Guard
{
    HANDLE guardian = nullptr;
};

FolderGuardian::FolderGuardian(const std::string& folder)
{
    if (const HANDLE guardian = startGuardian(folder))
        guard = std::make_unique<Guard>(Guard{guardian});
}

FolderGuardian::~FolderGuardian()
{
    if (!guard)
        return;
    // The tool removed the folder itself: nothing is left for the guardian to do.
    TerminateProcess(guard->guardian, 0);
    WaitForSingleObject(guard->guardian, 1000);
    CloseHandle(guard->guardian);
}

bool runAsFolderGuardian(int argc, char** argv, int& exitCode)
{
    if (argc != 4 || std::strcmp(argv[1], kGuardianArgument) != 0)
        return false;
    exitCode = 0;
    // Only a folder the tool makes: anyone can type this argument, and no run of it may remove
    // another folder.
    if (!isToolTemporaryFolder(argv[3]))
    {
        exitCode = 2;
        return true;
    }
    const DWORD tool = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, tool);
    if (process == nullptr)
        return true;
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    // A check the tool ran dies with its job; a moment lets that death complete before its files
    // are removed.
    Sleep(100);
    std::error_code ignored;
    if (isToolTemporaryFolder(argv[3]))
        std::filesystem::remove_all(std::filesystem::path(wideText(argv[3])), ignored);
    return true;
}

} // namespace aaxtool
