/*
 * Swaps file descriptors rather than C++ streams, so that output from loaded modules is diverted
 * too. The constructor keeps a duplicate of standard output and points the original at standard
 * error; the destructor reverses this. In between, copyToStandardOutput() writes to the kept
 * duplicate.
 */
#include "aaxhost/system/StandardOutputAside.h"

#include "aaxhost/base/ToolError.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace aaxtool
{
namespace
{

// The descriptor of the tool's own standard output while it is set aside, else -1.
int keptOutput = -1;

} // namespace

StandardOutputAside::StandardOutputAside(bool active)
{
    if (!active || keptOutput >= 0)
        return;
    // Text still buffered here belongs to the real standard output, so it must leave before the
    // swap.
    std::cout.flush();
    std::fflush(stdout);
    keptOutput = dup(STDOUT_FILENO);
    if (keptOutput >= 0)
        dup2(STDERR_FILENO, STDOUT_FILENO);
}

StandardOutputAside::~StandardOutputAside()
{
    if (keptOutput < 0)
        return;
    // Text buffered while diverted must go to standard error before the descriptor is put back.
    std::cout.flush();
    std::fflush(stdout);
    dup2(keptOutput, STDOUT_FILENO);
    close(keptOutput);
    keptOutput = -1;
}

void copyToStandardOutput(const std::string& path)
{
    std::cout.flush();
    std::fflush(stdout);
    const int target = keptOutput >= 0 ? keptOutput : STDOUT_FILENO;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ToolError("cannot read the output written aside for standard output");
    char buffer[1 << 16];
    while (file)
    {
        // The last read may be short but its bytes still count: 70000 bytes arrive as 65536, then
        // 4464.
        file.read(buffer, sizeof(buffer));
        std::size_t left = static_cast<std::size_t>(file.gcount());
        const char* from = buffer;
        while (left > 0)
        {
            // A pipe may accept only part of the block, so the loop goes on from the first
            // unwritten byte.
            const auto written = write(target, from, static_cast<unsigned>(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                throw ToolError("cannot write to standard output: the reader went away or the disk is full");
            from += written;
            left -= static_cast<std::size_t>(written);
        }
    }
}

} // namespace aaxtool
