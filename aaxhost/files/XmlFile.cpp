#include "aaxhost/files/XmlFile.h"

#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"

#include <libxml/xmlwriter.h>

namespace aaxtool
{
namespace
{

const xmlChar* xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

} // namespace

XmlFile::XmlFile(const std::string& path, std::string what)
    : path(path), what(std::move(what)), writer(xmlNewTextWriterFilename(path.c_str(), 0))
{
    if (writer == nullptr)
        fail();
    xmlTextWriterSetIndent(writer, 1);
    xmlTextWriterSetIndentString(writer, xml("  "));
}

XmlFile::~XmlFile()
{
    if (writer != nullptr)
        xmlFreeTextWriter(writer);
}

void XmlFile::startDocument()
{
    ok(xmlTextWriterStartDocument(writer, nullptr, "UTF-8", nullptr));
}

void XmlFile::comment(const std::string& text)
{
    ok(xmlTextWriterWriteComment(writer, xml(xmlSafeText(text).c_str())));
}

void XmlFile::start(const char* element)
{
    ok(xmlTextWriterStartElement(writer, xml(element)));
}

void XmlFile::attribute(const char* name, const std::string& value)
{
    ok(xmlTextWriterWriteAttribute(writer, xml(name), xml(xmlSafeText(value).c_str())));
}

void XmlFile::text(const std::string& value)
{
    ok(xmlTextWriterWriteString(writer, xml(xmlSafeText(value).c_str())));
}

void XmlFile::end()
{
    ok(xmlTextWriterEndElement(writer));
}

void XmlFile::endDocument()
{
    ok(xmlTextWriterEndDocument(writer));
    // Freeing the writer flushes and closes the file.
    if (xmlTextWriterFlush(writer) < 0)
        fail();
    xmlFreeTextWriter(writer);
    writer = nullptr;
}

// Every call of libxml2's writer answers a negative number when it failed.
void XmlFile::ok(int answer)
{
    if (answer < 0)
        fail();
}

void XmlFile::fail()
{
    throw ToolError("cannot write " + what + " " + path);
}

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

} // namespace aaxtool
