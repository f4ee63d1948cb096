// A scratch file that no one else sees and that goes when it is closed.
#pragma once

#include <cstdio>

namespace aaxtool
{

// Open for reading and writing; null when the system gives none.
std::FILE* temporaryStream();

} // namespace aaxtool
