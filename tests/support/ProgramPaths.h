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
// Where the test makes its temporary folders: the folder the runner gives this run in
// OMBRETTE_TEST_TEMP (the Windows runner's, which it removes when the run ends, however it ends),
// else the system's temporary folder.
std::string temporaryFolder();
} // namespace testpaths
