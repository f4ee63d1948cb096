/*
 * Points the standard error descriptor at a temporary file, and finish() puts it back and reads
 * the file. A null file means nothing is being captured, so a second finish() returns an empty
 * string.
 */
#include "aaxhost/system/StderrCapture.h"

#include "aaxhost/system/TemporaryStream.h"

#include <unistd.h>

namespace aaxtool
{

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    file = temporaryStream();
    if (file == nullptr)
        return;
    saved = dup(fileno(stderr));
    if (saved < 0 || dup2(fileno(file), fileno(stderr)) < 0)
    {
        std::fclose(file);
        file = nullptr;
    }
}

StderrCapture::~StderrCapture()
{
    // Text nobody collected through finish() is printed after all.
    const std::string rest = finish();
    std::fputs(rest.c_str(), stderr);
}

std::string StderrCapture::finish()
{
    if (file == nullptr)
        return {};
    // Buffered text must reach the file before the descriptor is switched back.
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::string text;
    // The duplicated descriptor shares the file's position, which the captured writes left at the
    // end.
    std::rewind(file);
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, read);
    std::fclose(file);
    file = nullptr;
    return text;
}

} // namespace aaxtool
