// Runs one test of this program from a copy placed in a folder layout of its own, so that the
// system's code (linked into this program) finds its core the way the module does in a bundle.
#pragma once

#include <string>

namespace layout
{

struct Plan
{
    std::string moduleFolder; // relative to a fresh root, '/'-separated, e.g. "Audio/Plug-Ins/B/Contents/x64"
    std::string coreSource;   // core file to place, empty for none
    std::string coreDestination; // relative to the root, '/'-separated
    std::string childTest;       // the LayoutChild test to run there
};

struct Result
{
    bool passed = false;
    std::string output;
};

Result run(const Plan& plan);

// True in a child started by run(): LayoutChild tests run only there.
bool inChild();
// Removes the child flag from the arguments and remembers it; call before InitGoogleTest.
void parseChildFlag(int& argc, char** argv);

} // namespace layout
