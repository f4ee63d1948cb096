#include "aaxhost/system/ProcessSetup.h"

#include "aaxhost/system/windows/ExceptionText.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <io.h>

namespace aaxtool
{
namespace
{

// A crash (most often the core's) ends the process at once, with the exception's code as its exit
// code and one line saying so. Left to the system, it would start the registered debugger or the
// error reporter first, which takes seconds (winedbg under Wine) and turns a crashing check into a
// hanging one.
LONG WINAPI endOnCrash(EXCEPTION_POINTERS* exception)
{
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    char text[kExceptionTextSize];
    describeException(code, text);
    char line[kExceptionTextSize + 32];
    const int length = std::snprintf(line, sizeof(line), "aaxhost: error: crashed: %s\n", text);
    DWORD written = 0;
    if (length > 0)
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void prepareProcess()
{
    for (std::FILE* stream : {stdin, stdout, stderr})
        _setmode(_fileno(stream), _O_BINARY);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(&endOnCrash);
}

bool standardErrorIsTerminal()
{
    if (_isatty(_fileno(stderr)) == 0)
        return false;
    // A console shows the control sequences once asked to.
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(console, &mode) &&
           (SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
            (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0);
}

} // namespace aaxtool
