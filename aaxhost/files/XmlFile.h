// An XML file written with libxml2's writer, indented by two spaces: every text and attribute is
// escaped, and made valid UTF-8 without control characters first. Writes `path` directly (callers
// write through an OutputFile); every failure is a ToolError naming `what`.
#pragma once

#include <memory>
#include <string>

struct _xmlTextWriter;

namespace aaxtool
{

class XmlFile
{
public:
    // `what`: "the JUnit report", "the page table".
    XmlFile(const std::string& path, std::string what);
    ~XmlFile();
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;

    void startDocument();
    void comment(const std::string& text);
    void start(const char* element);
    void attribute(const char* name, const std::string& value);
    void text(const std::string& value);
    void end();
    // Closes every element still open and the file; a full disk shows here.
    void endDocument();

private:
    void ok(int answer);
    [[noreturn]] void fail();

    std::string path;
    std::string what;
    _xmlTextWriter* writer = nullptr;
};

// The text as XML 1.0 may hold it: valid UTF-8 without the control characters XML forbids (even as
// references) and without U+FFFE and U+FFFF, each of those shown as U+FFFD.
std::string xmlSafeText(const std::string& text);

} // namespace aaxtool
