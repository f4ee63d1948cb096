/*
 * Redraws one status line in place on standard error; finish() erases it only if update() drew one
 * since the last erase.
 */
#include "aaxhost/system/Progress.h"

#include "aaxhost/system/ProcessSetup.h"

#include <cstdio>

namespace aaxtool
{

Progress::Progress() : enabled(standardErrorIsTerminal()) {}

Progress::~Progress()
{
    finish();
}

void Progress::update(const std::string& line)
{
    if (!enabled)
        return;
    // Erasing to the line's end removes the tail of a longer previous line.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    lineOpen = true;
}

void Progress::finish()
{
    if (!lineOpen)
        return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    lineOpen = false;
}

} // namespace aaxtool
