/*
 * Prepares nothing on POSIX, and asks isatty() about standard error.
 */
#include "aaxhost/system/ProcessSetup.h"

#include <unistd.h>

namespace aaxtool
{

void prepareProcess() {}

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace aaxtool
