// The one argument of every seed writer: the corpus folder it fills.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport
{

// The folder named on the command line; anything else prints the usage and ends the program.
inline std::string seedFolder(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argc > 0 ? argv[0] : "seeds");
        std::exit(2);
    }
    return argv[1];
}

} // namespace fuzzsupport
