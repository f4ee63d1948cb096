/*
 * Switches the standard streams to binary, turns off Windows error dialogs, and tells whether
 * stderr can show control sequences.
 */
#include "../ProcessSetup.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <io.h>

namespace aaxtool
{

void prepareProcess()
{
    // Text mode would write each "\n" as "\r\n" and so alter binary output.
    for (std::FILE* stream : {stdin, stdout, stderr})
        _setmode(_fileno(stream), _O_BINARY);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

bool standardErrorIsTerminal()
{
    // A redirected stderr returns here, before any console mode is changed.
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
