// The running tool as the system knows it.
#pragma once

#include <string>

namespace aaxtool
{

// This program's own file, for running it again as a child and finding the build's bundle; empty
// when the system does not tell.
std::string selfProgram();
// This process's ID, for names no other process of the tool picks.
unsigned long processId();

} // namespace aaxtool
