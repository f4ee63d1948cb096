/*
 * Writes the plug-in's parameters as an XML page table and reads the parameter IDs back out of
 * one. Writing puts every row into a single page, as a control with the row's ID and its name
 * without the index prefix. Reading parses the whole file with libxml2, checks the root element
 * and gathers the IDs by walking the tree. The path function derives where a bundle keeps the
 * table from its module's path.
 */
#include "aaxhost/session/PageTable.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/files/XmlFile.h"
#include "aaxhost/session/ParameterSettings.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <memory>

namespace aaxtool
{
namespace
{

constexpr const char* kIntroduction =
    " LKH Ombrette's page table: the controls a host or control surface lays out for the plug-in.\n"
    "     Each control names a parameter by the identifier the plug-in gives it: \"MasterBypassID\" for the\n"
    "     master bypass, the core's parameter index for every other. The build writes this file from the\n"
    "     core that goes into the bundle, into the bundle's Contents/Resources folder. ";

struct DocumentDeleter
{
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

std::string attributeOf(xmlNode* node, const char* name)
{
    // libxml2 returns a copy that the caller must free, or null when the attribute is absent;
    // absence becomes an empty string.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Goes through the tree depth first, so the IDs come out in document order however deeply the
// controls are nested. A control without the attribute still adds an entry, an empty one.
void collectControls(xmlNode* node, std::vector<std::string>& ids)
{
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
    {
        if (named(child, "Control"))
            ids.push_back(attributeOf(child, "parameter"));
        collectControls(child, ids);
    }
}

} // namespace

void writePageTable(const std::string& path, const std::vector<ParameterRow>& rows)
{
    XmlFile out(path, "the page table");
    out.startDocument();
    out.comment(kIntroduction);
    out.start("PageTable");
    out.attribute("plugIn", "LKH Ombrette");
    out.attribute("manufacturer", "Larkhollow");
    out.start("Page");
    out.attribute("number", "1");
    out.attribute("name", "Main");
    for (const auto& row : rows)
    {
        out.start("Control");
        out.attribute("parameter", row.id);
        out.attribute("name", bareName(row.name, false));
        out.end();
    }
    out.endDocument();
}

std::vector<std::string> pageTableParameters(const std::string& path)
{
    // With an error code the check does not throw; a path that cannot be examined is reported as a
    // missing page table.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw ToolError("there is no page table at " + path);
    // The options keep libxml2 off the network and stop it from printing, so the failure is told
    // only through the exception below. The pointer's deleter frees the document on every way out,
    // including the throw for a wrong root.
    const std::unique_ptr<xmlDoc, DocumentDeleter> document(
        xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document)
    {
        const xmlError* last = xmlGetLastError();
        std::string reason = last != nullptr && last->message != nullptr ? last->message : "unreadable";
        // libxml2 ends its messages with a newline, which would break the sentence built here.
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        throw ToolError("the page table " + path + " is not well-formed XML: " + reason +
                        (last != nullptr ? " (line " + std::to_string(last->line) + ")" : ""));
    }
    xmlNode* root = xmlDocGetRootElement(document.get());
    if (root == nullptr || !named(root, "PageTable"))
        throw ToolError("the page table " + path + " has no <PageTable> element at its root");
    std::vector<std::string> ids;
    collectControls(root, ids);
    return ids;
}

// Works on the path's text alone and does not check that the file exists.
std::string bundlePageTablePath(const std::string& modulePath)
{
    // <bundle>/Contents/<arch>/<module> -> <bundle>/Contents/Resources/<page table>
    const std::filesystem::path contents = std::filesystem::path(modulePath).parent_path().parent_path();
    return (contents / "Resources" / kPageTableFileName).string();
}

} // namespace aaxtool
