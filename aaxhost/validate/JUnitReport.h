// The validator's report as CI servers read it: a JUnit XML file with one test case per check,
// written with libxml2's writer, which escapes every text and attribute.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace aaxtool
{

struct JUnitCase
{
    enum class Outcome
    {
        Passed,
        Failed,
        Skipped,
    };
    std::string name;
    std::string classname;
    double seconds = 0.0;
    Outcome outcome = Outcome::Passed;
    std::string message; // a failure's or skip's one-line reason
    std::string output;  // the check's details and log, as <system-out>
};

struct JUnitSuite
{
    std::string name;
    std::string timestamp; // ISO 8601, UTC
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<JUnitCase> cases;
};

// Writes `suite` inside <testsuites> to `path`; fails (ToolError) when the file cannot be written.
void writeJUnit(const std::string& path, const JUnitSuite& suite);

} // namespace aaxtool
