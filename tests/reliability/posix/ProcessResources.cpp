/*
 * Measures the process by reading Linux's /proc/self, where memory is given in pages and
 * descriptors and threads are directory entries.
 */
#include "reliability/ProcessResources.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace
{

int entriesIn(const char* folder)
{
    int count = 0;
    std::error_code error;
    // The error_code overloads end the loop instead of throwing, so an unreadable folder counts as
    // 0.
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::end(it); it.increment(error))
        ++count;
    return count;
}

} // namespace

ProcessResources currentProcessResources()
{
    ProcessResources resources;
    std::ifstream statm("/proc/self/statm");
    std::size_t totalPages = 0, residentPages = 0;
    if (statm >> totalPages >> residentPages)
        resources.residentBytes = residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Includes the descriptors of statm, still open here, and of the listing itself: compare
    // snapshots, not absolute values.
    resources.openFiles = entriesIn("/proc/self/fd");
    resources.threads = entriesIn("/proc/self/task");
    return resources;
}
