// What kind of file a core is, read from its first bytes: the loader's own refusal says little
// ("file too short", "invalid ELF header", a Windows code), so the tool names the reason itself.
#pragma once

#include <string>

namespace aaxtool
{

// Empty when `path` is a library of the kind this tool loads (an ELF shared object for this
// machine, or a PE DLL for this machine on Windows); otherwise why it is not: "it is empty", "it
// is not a library", "it is a library for another architecture (…)".
std::string libraryKindProblem(const std::string& path);

} // namespace aaxtool
