// Where this test program lies, and path helpers that work with the platform's separator.
#pragma once

#include <string>

namespace testpaths
{
std::string programPath();
std::string programFolder();
std::string separator();
// The folder holding the test-core variants ("main", "Main", "both", "none").
std::string testCoresFolder();
} // namespace testpaths
