#include "aaxhost/system/ChildProcess.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/system/ChildWait.h"
#include "aaxhost/system/RunningChildren.h"
#include "aaxhost/system/windows/CommandLine.h"
#include "aaxhost/system/windows/ExceptionText.h"
#include "aaxhost/system/windows/WideText.h"

#include <windows.h>

#include <chrono>
#include <cwctype>
#include <set>
#include <thread>

namespace aaxtool
{
namespace
{

// How often the wait for a child looks for an interruption.
constexpr DWORD kPollMilliseconds = 50;
constexpr std::chrono::milliseconds kReapWait{200};

struct Handle
{
    HANDLE value = nullptr;
    Handle() = default;
    explicit Handle(HANDLE h) : value(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void close()
    {
        if (value != nullptr && value != INVALID_HANDLE_VALUE)
            CloseHandle(value);
        value = nullptr;
    }
};

// Each child runs in a job of its own, ended whole.
using RunningJobs = RunningChildren<HANDLE>;

bool namedVariable(const wchar_t* entry, const wchar_t* name)
{
    for (; *name != L'\0'; ++entry, ++name)
        if (std::towupper(*entry) != *name)
            return false;
    return *entry == L'=';
}

// The tool's environment with TMP and TEMP set to `folder` (unchanged when empty), as the block
// CreateProcessW takes.
std::wstring childEnvironment(const std::string& folder)
{
    std::wstring block;
    if (wchar_t* strings = GetEnvironmentStringsW())
    {
        for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1)
            if (folder.empty() || (!namedVariable(entry, L"TMP") && !namedVariable(entry, L"TEMP") &&
                                   !namedVariable(entry, L"TMPDIR")))
                block.append(entry).push_back(L'\0');
        FreeEnvironmentStringsW(strings);
    }
    if (!folder.empty())
        for (const wchar_t* name : {L"TMP=", L"TEMP=", L"TMPDIR="})
            block.append(name).append(wideText(folder)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

// Reads a pipe to its end on a thread of its own.
class PipeReader
{
public:
    PipeReader(HANDLE pipe, std::string& into)
        : reader(
              [pipe, &into]
              {
                  char buffer[4096];
                  DWORD got = 0;
                  while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0)
                      into.append(buffer, got);
              })
    {
    }
    ~PipeReader() { reader.join(); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

private:
    std::thread reader;
};

// What the C runtime ends a program with when it calls abort() or raises a signal it does not
// handle; the tool itself never exits with it.
constexpr DWORD kAbortExitCode = 3;

// An exit code that is an exception's status (severity "error", or a breakpoint) rather than a
// number the program chose.
bool isException(DWORD code)
{
    return (code & 0xF0000000u) == 0xC0000000u || code == EXCEPTION_BREAKPOINT;
}

} // namespace

ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments, double seconds,
                     const std::string& temporaryFolder)
{
    ChildResult result;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle outRead, outWrite, errRead, errWrite, nothing;
    if (!CreatePipe(&outRead.value, &outWrite.value, &inheritable, 0) ||
        !CreatePipe(&errRead.value, &errWrite.value, &inheritable, 0))
        return result;
    SetHandleInformation(outRead.value, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead.value, HANDLE_FLAG_INHERIT, 0);
    nothing.value = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                OPEN_EXISTING, 0, nullptr);

    // Its own job: the limit ends whatever the check started too, and the job's last handle,
    // the tool's, closing ends them all, also when the tool is killed outright.
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (job.value == nullptr)
        return result;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    SetInformationJobObject(job.value, JobObjectExtendedLimitInformation, &limits, sizeof(limits));

    std::vector<std::wstring> words{wideText(program)};
    for (const auto& argument : arguments)
        words.push_back(wideText(argument));
    std::wstring line = commandLine(words);
    std::wstring environment = childEnvironment(temporaryFolder);

    // Only the three standard handles are passed on.
    HANDLE passed[] = {nothing.value, outWrite.value, errWrite.value};
    SIZE_T attributeSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
    std::vector<unsigned char> attributeStorage(attributeSize);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeStorage.data());
    const bool listed = InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize) &&
                        UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, passed,
                                                  sizeof(passed), nullptr, nullptr);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nothing.value;
    startup.StartupInfo.hStdOutput = outWrite.value;
    startup.StartupInfo.hStdError = errWrite.value;
    startup.lpAttributeList = listed ? attributes : nullptr;
    PROCESS_INFORMATION process{};
    const auto started = std::chrono::steady_clock::now();
    const BOOL created = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT |
                                            (listed ? EXTENDED_STARTUPINFO_PRESENT : 0),
                                        environment.data(), nullptr, &startup.StartupInfo, &process);
    if (listed)
        DeleteProcThreadAttributeList(attributes);
    if (!created)
        return result;
    Handle processHandle(process.hProcess), thread(process.hThread);
    // A system that cannot nest jobs leaves the check out of ours: then the limit ends the check
    // alone.
    if (!AssignProcessToJobObject(job.value, processHandle.value))
    {
        job.close();
        job.value = CreateJobObjectW(nullptr, nullptr);
    }
    RunningJobs::shared().noteRunning(job.value);
    ResumeThread(thread.value);
    result.started = true;
    // The child holds the write ends now; the reads end when it and its own children are gone.
    outWrite.close();
    errWrite.close();
    nothing.close();

    bool interrupted = false;
    {
        PipeReader out(outRead.value, result.out), err(errRead.value, result.err);
        const auto end =
            waitForChild(started, seconds, kPollMilliseconds,
                         [&](long long milliseconds) {
                             return WaitForSingleObject(processHandle.value,
                                                        static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
                         });
        result.timedOut = end == ChildWaitEnd::TimedOut;
        interrupted = end == ChildWaitEnd::Interrupted;
        // Whatever the check left running in its job goes with it, so that the pipes end.
        TerminateJobObject(job.value, 1);
        TerminateProcess(processHandle.value, 1);
        WaitForSingleObject(processHandle.value, INFINITE);
    }
    RunningJobs::shared().noteEnded(job.value);
    if (interrupted)
        throw ToolError("interrupted");
    DWORD code = 0;
    GetExitCodeProcess(processHandle.value, &code);
    if (!result.timedOut)
    {
        if (isException(code))
        {
            char text[kExceptionTextSize];
            describeException(code, text);
            result.crash = text;
        }
        else if (code == kAbortExitCode)
            result.crash = "abort() or an unhandled signal (exit code 3)";
        else
            result.exitCode = static_cast<int>(code);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

void killRunningChildren()
{
    RunningJobs::shared().whileHeld(kReapWait,
                                    [](const std::set<HANDLE>& jobs)
                                    {
                                        for (const HANDLE job : jobs)
                                            TerminateJobObject(job, 1);
                                    });
}

} // namespace aaxtool
