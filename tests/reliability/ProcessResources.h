// What the test process holds at a moment: resident memory, open file descriptors or handles,
// and threads. Each operating system has its own reader, chosen by the build.
#pragma once

#include <cstddef>

struct ProcessResources
{
    std::size_t residentBytes = 0;
    int openFiles = 0;
    int threads = 0;
};

ProcessResources currentProcessResources();
