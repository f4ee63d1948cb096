// Holds back what is written to standard error (by this program or a module it loaded) while it
// lives, so that the tool can turn the plug-in's message-box lines into one clear error.
#pragma once

#include <cstdio>
#include <string>

namespace aaxtool
{

class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores standard error and answers what was written meanwhile.
    std::string finish();

private:
    std::FILE* file = nullptr;
    int saved = -1;
};

} // namespace aaxtool
