#include "aaxhost/validate/JUnitReport.h"

#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"

#include <libxml/xmlwriter.h>

#include <cstdio>
#include <memory>

namespace aaxtool
{
namespace
{

struct WriterDeleter
{
    void operator()(xmlTextWriter* writer) const { xmlFreeTextWriter(writer); }
};

const xmlChar* xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// Every call of libxml2's writer answers a negative number when it failed.
class Writer
{
public:
    Writer(const std::string& path) : path(path), writer(xmlNewTextWriterFilename(path.c_str(), 0))
    {
        if (!writer)
            throw ToolError("cannot write the JUnit report " + path);
        xmlTextWriterSetIndent(writer.get(), 1);
        xmlTextWriterSetIndentString(writer.get(), xml("  "));
    }

    void start(const char* element) { ok(xmlTextWriterStartElement(writer.get(), xml(element))); }
    void end() { ok(xmlTextWriterEndElement(writer.get())); }
    void attribute(const char* name, const std::string& value)
    {
        ok(xmlTextWriterWriteAttribute(writer.get(), xml(name), xml(xmlSafeText(value).c_str())));
    }
    void text(const std::string& value)
    {
        ok(xmlTextWriterWriteString(writer.get(), xml(xmlSafeText(value).c_str())));
    }
    void startDocument() { ok(xmlTextWriterStartDocument(writer.get(), nullptr, "UTF-8", nullptr)); }
    void endDocument()
    {
        ok(xmlTextWriterEndDocument(writer.get()));
        // Freeing the writer flushes and closes the file; a full disk shows there.
        if (xmlTextWriterFlush(writer.get()) < 0)
            fail();
        writer.reset();
    }

private:
    void ok(int answer)
    {
        if (answer < 0)
            fail();
    }
    [[noreturn]] void fail() { throw ToolError("cannot write the JUnit report " + path); }

    std::string path;
    std::unique_ptr<xmlTextWriter, WriterDeleter> writer;
};

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", seconds);
    return text;
}

} // namespace

std::string xmlSafeText(const std::string& text)
{
    const std::string utf8 = utf8Text(text);
    std::string safe;
    safe.reserve(utf8.size());
    for (char c : utf8)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r')
            safe += "\xEF\xBF\xBD";
        else
            safe += c;
    }
    return safe;
}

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
    const auto counts = [&](Writer& out)
    {
        out.attribute("tests", std::to_string(suite.cases.size()));
        out.attribute("failures", std::to_string(failures));
        out.attribute("errors", "0");
        out.attribute("skipped", std::to_string(skipped));
        out.attribute("time", secondsText(seconds));
    };

    Writer out(path);
    out.startDocument();
    out.start("testsuites");
    out.attribute("name", suite.name);
    counts(out);
    out.start("testsuite");
    out.attribute("name", suite.name);
    counts(out);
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
    out.end();
    out.end();
    out.endDocument();
}

} // namespace aaxtool
