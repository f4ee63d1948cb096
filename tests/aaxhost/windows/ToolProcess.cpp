// The tool's runs on Windows: CreateProcess with the test's folder as the working and temporary
// folder and the output streams in files. A prefix is read as the POSIX tests write it: `env`
// with `-u NAME` and `NAME='value'` words changes the environment; `xvfb-run` and its options are
// left out, since every Windows program has the desktop's display.
#include "../ToolRun.h"

#include "aaxhost/system/windows/CommandLine.h"
#include "aaxhost/system/windows/WideText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;
using aaxtool::wideText;

namespace
{

// The words of a prefix, with single quotes as the shell reads them.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> found;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char c : text)
    {
        if (c == '\'')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if (c == ' ' && !quoted)
        {
            if (inWord)
                found.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        found.push_back(word);
    return found;
}

std::wstring upper(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The test's environment with the prefix's changes and the folder's temporary folder, as the
// block CreateProcessW takes (names compared without case, as Windows does).
std::wstring environmentFor(const std::string& prefix, const std::string& temporary)
{
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> variables; // upper name -> name, value
    if (wchar_t* strings = GetEnvironmentStringsW())
    {
        for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1)
        {
            const std::wstring text(entry);
            const auto equals = text.find(L'=', 1);
            if (equals != std::wstring::npos)
                variables[upper(text.substr(0, equals))] = {text.substr(0, equals), text.substr(equals + 1)};
        }
        FreeEnvironmentStringsW(strings);
    }
    const auto prefixWords = words(prefix);
    bool inEnv = false; // `env` words may follow each other, as in "env A=1 env -u B"
    for (std::size_t i = 0; i < prefixWords.size(); ++i)
    {
        const std::string& word = prefixWords[i];
        if (word == "env")
            inEnv = true;
        else if (word == "-u" && inEnv && i + 1 < prefixWords.size())
            variables.erase(upper(wideText(prefixWords[++i])));
        else if (word.find('=') != std::string::npos && inEnv)
        {
            const auto name = wideText(word.substr(0, word.find('=')));
            variables[upper(name)] = {name, wideText(word.substr(word.find('=') + 1))};
        }
        else if (word == "xvfb-run")
            break;
        else
            throw std::invalid_argument("a prefix the Windows runs cannot follow: " + prefix);
    }
    for (const wchar_t* name : {L"TMP", L"TEMP", L"TMPDIR"})
        variables[name] = {name, wideText(temporary)};
    std::wstring block;
    for (const auto& entry : variables)
        block += entry.second.first + L"=" + entry.second.second + L'\0';
    return block + L'\0';
}

HANDLE outputFile(const std::string& path)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(wideText(path).c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Every tool this program starts runs in one job that ends with the program: a test that the runner
// stops at its time limit leaves no tool running behind it (the system closes a killed program's
// handles, and the tool's own jobs end its checks in turn).
HANDLE toolJob()
{
    static const HANDLE job = []
    {
        const HANDLE created = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created == nullptr ||
            !SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof(limits)))
            throw std::runtime_error("cannot make the job of the tools (error " +
                                     std::to_string(GetLastError()) + ")");
        return created;
    }();
    return job;
}

} // namespace

std::string ToolFolder::command(const std::vector<std::string>& arguments, const std::string&, bool) const
{
    std::vector<std::wstring> line{wideText(toolProgram())};
    for (const auto& argument : arguments)
        line.push_back(wideText(argument));
    return aaxtool::narrowText(aaxtool::commandLine(line));
}

RunningTool ToolFolder::start(const std::vector<std::string>& arguments, const std::string& prefix) const
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE out = outputFile(path("stdout"));
    const HANDLE err = outputFile(path("stderr"));
    const HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                       OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring line = wideText(command(arguments, prefix, false));
    std::wstring environment = environmentFor(prefix, path("tmp"));
    PROCESS_INFORMATION process{};
    const BOOL created = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, environment.data(),
                                        wideText(root).c_str(), &startup, &process);
    for (const HANDLE handle : {out, err, nothing})
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    if (!created)
        throw std::runtime_error("cannot start " + toolProgram() + " (error " +
                                 std::to_string(GetLastError()) + ")");
    // Into the job before it runs a single instruction, so that nothing it starts escapes.
    const bool inJob = AssignProcessToJobObject(toolJob(), process.hProcess) != FALSE;
    const DWORD jobError = GetLastError();
    if (!inJob)
        TerminateProcess(process.hProcess, 1);
    else
        ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    if (!inJob)
    {
        CloseHandle(process.hProcess);
        throw std::runtime_error("cannot put " + toolProgram() + " into the tools' job (error " +
                                 std::to_string(jobError) + ")");
    }
    return RunningTool(reinterpret_cast<std::intptr_t>(process.hProcess),
                       static_cast<long>(process.dwProcessId), root);
}

ToolResult ToolFolder::run(const std::vector<std::string>& arguments, const std::string& prefix) const
{
    // Now and then a process under Wine stops without a word: one run that has not ended within
    // this limit fails its test with the command named (the run is killed with its job), well
    // before the test's own limit, instead of waiting for it.
    constexpr double kRunLimitSeconds = 120.0;
    RunningTool tool = start(arguments, prefix);
    if (!tool.waitFor(kRunLimitSeconds))
    {
        std::string command = "aaxhost";
        for (const auto& argument : arguments)
            command += " " + argument;
        ADD_FAILURE() << command << ": no end within " << kRunLimitSeconds << " s";
    }
    return tool.result();
}

RunningTool::~RunningTool()
{
    if (process == -1)
        return;
    const HANDLE handle = reinterpret_cast<HANDLE>(process);
    if (!ended)
    {
        TerminateProcess(handle, 1);
        WaitForSingleObject(handle, INFINITE);
    }
    CloseHandle(handle);
}

bool RunningTool::waitFor(double seconds)
{
    if (ended || process == -1)
        return ended;
    const HANDLE handle = reinterpret_cast<HANDLE>(process);
    const DWORD milliseconds = seconds >= 4e6 ? INFINITE : static_cast<DWORD>(seconds * 1000.0);
    if (WaitForSingleObject(handle, milliseconds) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(handle, &code);
    status = static_cast<int>(code);
    ended = true;
    return true;
}

bool RunningTool::terminate()
{
    return false;
}

ToolResult RunningTool::result() const
{
    ToolResult result;
    result.exitCode = ended ? status : -1;
    result.out = fileContents((fs::path(root) / "stdout").string());
    result.err = fileContents((fs::path(root) / "stderr").string());
    return result;
}

bool processGone(long pid)
{
    const HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (handle == nullptr)
        return true;
    const bool gone = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    CloseHandle(handle);
    return gone;
}

std::string displayPrefix(bool& available)
{
    available = true;
    return "";
}

bool windowsTool()
{
    return true;
}

std::string wildWriteCrash()
{
    return "crashed: exception 0xC0000005 (access violation)";
}

bool linuxCoreUsable(const std::string&)
{
    return false;
}
