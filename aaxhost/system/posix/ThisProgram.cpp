/*
 * Reads the program's path from the /proc/self/exe link, giving an empty string when that fails,
 * and its ID from getpid().
 */
#include "aaxhost/system/ThisProgram.h"

#include <unistd.h>

#include <filesystem>

namespace aaxtool
{

std::string selfProgram()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

unsigned long processId()
{
    return static_cast<unsigned long>(::getpid());
}

} // namespace aaxtool
