/*
 * Wraps one libxml2 writer, whose answers go through ok() so that a failed call throws. Callers
 * open with startDocument, nest start and end, and finish with endDocument, which alone reports a
 * failed flush. Attributes must follow their start before any text or child element.
 */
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
    // The destructor does not run after a throw here, but a null writer leaves nothing to free.
    if (writer == nullptr)
        fail();
    xmlTextWriterSetIndent(writer, 1);
    xmlTextWriterSetIndentString(writer, xml("  "));
}

XmlFile::~XmlFile()
{
    // Null after endDocument; otherwise an exception cut the document short and the writer is
    // still owned.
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
    // Freeing gives no answer, hence the checked flush before it. The null keeps the destructor
    // from freeing twice.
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
    for (std::size_t i = 0; i < utf8.size(); ++i)
    {
        // Unsigned, because a signed char would make bytes from 0x80 up negative and so count them
        // as control characters.
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no XML characters either.
        const bool nonCharacter = byte == 0xEF && i + 2 < utf8.size() && utf8[i + 1] == '\xBF' &&
                                  (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF');
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || nonCharacter)
        {
            // U+FFFD in UTF-8: "A", 0x01, "B" grows from three bytes to five.
            safe += "\xEF\xBF\xBD";
            // The loop steps over the first byte, this over the other two.
            i += nonCharacter ? 2 : 0;
        }
        else
            safe += utf8[i];
    }
    return safe;
}

} // namespace aaxtool
