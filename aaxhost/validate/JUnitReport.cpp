/*
 * Writes a suite as one JUnit XML document in a single forward pass. The totals are attributes of
 * the elements that open first, so the cases are summed before anything is written. The writer
 * streams, so each element's attributes must come before its children and text, and every start()
 * needs its end().
 */
#include "aaxhost/validate/JUnitReport.h"

#include "aaxhost/files/XmlFile.h"

#include <cstdio>

namespace aaxtool
{
namespace
{

// Fixed to milliseconds: 1.23456 becomes "1.235" and 0 becomes "0.000".
std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", seconds);
    return text;
}

} // namespace

void writeJUnit(const std::string& path, const JUnitSuite& suite)
{
    int failures = 0, skipped = 0;
    double seconds = 0.0;
    for (const auto& testCase : suite.cases)
    {
        failures += testCase.outcome == JUnitCase::Outcome::Failed ? 1 : 0;
        skipped += testCase.outcome == JUnitCase::Outcome::Skipped ? 1 : 0;
        seconds += testCase.seconds;
    }
    // Shared by <testsuites> and <testsuite>, whose numbers are equal because the document holds
    // one suite. To be called while the element just started still takes attributes.
    const auto counts = [&](XmlFile& out)
    {
        out.attribute("tests", std::to_string(suite.cases.size()));
        out.attribute("failures", std::to_string(failures));
        // JUnitCase has no outcome for an error, so there is nothing to count apart from failures.
        out.attribute("errors", "0");
        out.attribute("skipped", std::to_string(skipped));
        out.attribute("time", secondsText(seconds));
    };

    XmlFile out(path, "the JUnit report");
    out.startDocument();
    out.start("testsuites");
    out.attribute("name", suite.name);
    counts(out);
    out.start("testsuite");
    out.attribute("name", suite.name);
    counts(out);
    // Still an attribute of <testsuite>, so it has to be written before <properties> opens.
    if (!suite.timestamp.empty())
        out.attribute("timestamp", suite.timestamp);
    if (!suite.properties.empty())
    {
        out.start("properties");
        for (const auto& [name, value] : suite.properties)
        {
            out.start("property");
            out.attribute("name", name);
            out.attribute("value", value);
            out.end();
        }
        out.end();
    }
    for (const auto& testCase : suite.cases)
    {
        out.start("testcase");
        out.attribute("name", testCase.name);
        out.attribute("classname", testCase.classname);
        out.attribute("time", secondsText(testCase.seconds));
        // A passed case gets neither child element, which is how JUnit marks a pass; its message
        // is then not written.
        if (testCase.outcome == JUnitCase::Outcome::Failed)
        {
            out.start("failure");
            out.attribute("message", testCase.message);
            out.text(testCase.message);
            out.end();
        }
        else if (testCase.outcome == JUnitCase::Outcome::Skipped)
        {
            out.start("skipped");
            out.attribute("message", testCase.message);
            out.end();
        }
        if (!testCase.output.empty())
        {
            out.start("system-out");
            out.text(testCase.output);
            out.end();
        }
        out.end();
    }
    // Closes <testsuite>, then <testsuites>.
    out.end();
    out.end();
    out.endDocument();
}

} // namespace aaxtool
