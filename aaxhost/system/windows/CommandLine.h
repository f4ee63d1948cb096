// A program's command line on Windows, which is one string: each argument quoted so that the C
// runtime's parser gives it back as it was.
#pragma once

#include <string>
#include <vector>

namespace aaxtool
{

std::wstring quotedArgument(const std::wstring& argument);
// The program and its arguments, each quoted.
std::wstring commandLine(const std::vector<std::wstring>& words);

} // namespace aaxtool
