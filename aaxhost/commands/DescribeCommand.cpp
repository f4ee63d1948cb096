// aaxhost describe: what the plug-in registered, as the host recorded it.
#include "aaxhost/base/JsonReport.h"
#include "aaxhost/commands/Command.h"
#include "aaxhost/commands/CommandOptions.h"
#include "aaxhost/session/PluginSession.h"
#include "host/Chunk.h"

#include "aaxhost/base/TextEncoding.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>

namespace aaxtool
{
namespace
{

// DescribeCommand's constructor binds these fields to the options, so parsing writes them and
// run() reads them.
struct DescribeOptions
{
    PluginChoice plugin;
    bool json = false;
};

using nlohmann::json;

// Eight digits with leading zeros, so 0x20 reads "0x00000020": ten characters and the terminator,
// which fit the buffer.
std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

std::string stemFormatText(int32_t format)
{
    // Compared and printed as unsigned, so a format with its top bit set still shows as eight
    // plain hex digits. A format other than the two named here gets the number alone.
    const auto value = static_cast<uint32_t>(format);
    const char* name = value == 0x00000001u ? " (mono)" : value == 0x00010002u ? " (stereo)" : "";
    return hex(value) + name;
}

// The numbers handled here and in propertyText belong together: a property given a name here may
// also need its own way of showing the value there. An unlisted number gets the general word
// "property", and the report still shows the number beside it.
const char* propertyName(uint32_t property)
{
    switch (property)
    {
    case 11:
        return "manufacturer ID";
    case 12:
        return "product ID";
    case 13:
        return "native plug-in ID";
    case 14:
        return "AudioSuite plug-in ID";
    case 51:
        return "input stem format";
    case 52:
        return "output stem format";
    case 60:
        return "can bypass";
    case 304:
        return "multi-mono supported";
    default:
        return "property";
    }
}

std::string propertyText(uint32_t property, int32_t value)
{
    // Properties 11 to 14 hold four-character codes and 51 and 52 hold stem formats; every other
    // value is shown as a signed decimal.
    if (property >= 11 && property <= 14)
        return aaxhost::fourCCText(static_cast<uint32_t>(value));
    if (property == 51 || property == 52)
        return stemFormatText(value);
    return std::to_string(value);
}

json fieldJson(const aaxhost::FieldRecord& field)
{
    // Every field has every key; those of other kinds are null.
    json out = {{"index", field.index},   {"kind", aaxhost::fieldKindName(field.kind)},
                {"packetSize", nullptr},  {"portType", nullptr},
                {"name", nullptr},        {"nodeType", nullptr},
                {"channelMask", nullptr}, {"size", nullptr},
                {"options", nullptr}};
    // The record's general members go out under names that depend on the kind: `size` becomes
    // "packetSize" for a data port but "size" for private data, and `options` becomes
    // "channelMask" for a MIDI node. fieldText tells the kinds apart by which of these keys are
    // not null, so a key must not be filled for a second kind without changing it as well.
    switch (field.kind)
    {
    case aaxhost::FieldKind::DataInPort:
        out["packetSize"] = field.size;
        out["portType"] = field.type;
        break;
    case aaxhost::FieldKind::MidiNode:
        out["name"] = field.name;
        out["nodeType"] = field.type;
        out["channelMask"] = field.options;
        break;
    case aaxhost::FieldKind::PrivateData:
        out["size"] = field.size;
        out["options"] = field.options;
        break;
    default:
        break;
    }
    return out;
}

// Works from the JSON of fieldJson rather than from the record. One key is tested per kind,
// because the keys of a kind are set together: a "nodeType" that is not null means that "name" and
// "channelMask" can be read too. A field of another kind shows only its index and kind.
std::string fieldText(const json& field)
{
    std::string text = std::to_string(field["index"].get<int>()) + "  " + field["kind"].get<std::string>();
    if (!field["packetSize"].is_null())
        text += " (packet " + std::to_string(field["packetSize"].get<uint32_t>()) + " bytes, port type " +
                std::to_string(field["portType"].get<int>()) + ")";
    if (!field["nodeType"].is_null())
        text += " \"" + field["name"].get<std::string>() + "\" (node type " +
                std::to_string(field["nodeType"].get<int>()) + ", channel mask " +
                hex(field["channelMask"].get<uint32_t>()) + ")";
    if (!field["size"].is_null())
        text += " (" + std::to_string(field["size"].get<uint32_t>()) + " bytes, options " +
                std::to_string(field["options"].get<uint32_t>()) + ")";
    return text;
}

// Gathers the whole description into one JSON value, which both output forms use: --json dumps it
// and printText reads it back. A key renamed or retyped here must therefore be changed in
// printText as well.
json describe(const aaxhost::CollectionRecord& collection)
{
    json out = jsonReport("describe");
    out["manufacturer"] = collection.manufacturerName;
    out["packageNames"] = collection.packageNames;
    const uint32_t version = collection.packageVersion;
    // Major from bit 16 up, then one byte each for minor and patch: 0x00010203 gives "1.2.3".
    out["packageVersion"] = std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFF) +
                            "." + std::to_string(version & 0xFF);
    out["packageVersionCode"] = hex(version);
    // Set to an empty array first, so that a plug-in without effects gives [] and not a missing
    // key. The lists below do the same.
    out["effects"] = json::array();
    for (const auto& entry : collection.effects)
    {
        const auto& effect = *entry.effect;
        json e;
        e["identifier"] = entry.effectID;
        e["names"] = effect.names;
        e["categories"] = json::array();
        // The bits are reported for each category, so one without a name here can still be
        // identified.
        for (uint32_t category : effect.categories)
            e["categories"].push_back(
                {{"bits", hex(category)}, {"name", category == 0x20 ? "modulation" : ""}});
        e["resources"] = json::array();
        for (const auto& resource : effect.resources)
            e["resources"].push_back({{"type", resource.type},
                                      {"typeName", resource.type == 1 ? "page table" : "resource"},
                                      {"file", resource.fileName}});
        e["procedures"] = json::array();
        for (const auto& proc : effect.procPtrs)
            e["procedures"].push_back({{"id", proc.procID},
                                       {"name", proc.procID == 0   ? "effect parameters factory"
                                                : proc.procID == 1 ? "GUI factory"
                                                                   : ""}});
        e["components"] = json::array();
        for (std::size_t c = 0; c < effect.components.size(); ++c)
        {
            const auto& component = *effect.components[c];
            json k;
            k["index"] = c;
            const auto* properties = component.properties();
            // A component may have no property set; its formats then count as 0, which gives 0
            // channels and an empty property list.
            const int32_t in =
                properties != nullptr ? properties->valueOr(aaxhost::kPropertyInputStemFormat, 0) : 0;
            // Hides the outer JSON `out` until the end of this loop's body; the report is reached
            // again only after the component loop.
            const int32_t out =
                properties != nullptr ? properties->valueOr(aaxhost::kPropertyOutputStemFormat, 0) : 0;
            // The low 16 bits of a stem format are its channel count: 0x00010002 gives 2 and
            // 0x00000001 gives 1.
            k["inputChannels"] = in & 0xFFFF;
            k["outputChannels"] = out & 0xFFFF;
            k["inputStemFormat"] = stemFormatText(in);
            k["outputStemFormat"] = stemFormatText(out);
            k["fields"] = json::array();
            for (const auto& field : component.fields)
                k["fields"].push_back(fieldJson(field));
            k["properties"] = json::array();
            if (properties != nullptr)
                for (const auto& property : properties->properties)
                    k["properties"].push_back({{"number", property.property},
                                               {"name", propertyName(property.property)},
                                               {"value", property.value},
                                               {"text", propertyText(property.property, property.value)}});
            e["components"].push_back(k);
        }
        out["effects"].push_back(e);
    }
    return out;
}

// Expects an array of strings and puts the separator only before a text that follows another; an
// empty array gives an empty string.
std::string joined(const json& texts)
{
    std::string out;
    for (const auto& text : texts)
        out += (out.empty() ? "" : ", ") + text.get<std::string>();
    return out;
}

// Needs the JSON that describe() built, after makeUtf8. Each get<>() names the type stored there,
// and a null or a value of an incompatible type would make it throw.
void printText(const json& d)
{
    std::cout << "Manufacturer:   " << d["manufacturer"].get<std::string>() << "\n"
              << "Package:        " << joined(d["packageNames"]) << ", version "
              << d["packageVersion"].get<std::string>() << " (" << d["packageVersionCode"].get<std::string>()
              << ")\n";
    for (const auto& e : d["effects"])
    {
        std::cout << "\nEffect " << e["identifier"].get<std::string>() << "\n"
                  << "  Names:        " << joined(e["names"]) << "\n";
        for (const auto& category : e["categories"])
            std::cout << "  Category:     " << category["bits"].get<std::string>() << " "
                      << category["name"].get<std::string>() << "\n";
        for (const auto& resource : e["resources"])
            std::cout << "  Page table:   " << resource["file"].get<std::string>() << " (resource type "
                      << resource["type"].get<int>() << ")\n";
        for (const auto& proc : e["procedures"])
            std::cout << "  Procedure " << proc["id"].get<uint32_t>() << ":  "
                      << proc["name"].get<std::string>() << "\n";
        for (const auto& k : e["components"])
        {
            std::cout << "\n  Component " << k["index"].get<int>() << ": " << k["inputChannels"].get<int>()
                      << " in, " << k["outputChannels"].get<int>() << " out\n"
                      << "    Stem formats: in " << k["inputStemFormat"].get<std::string>() << ", out "
                      << k["outputStemFormat"].get<std::string>() << "\n"
                      << "    Fields:\n";
            for (const auto& field : k["fields"])
                std::cout << "      " << fieldText(field) << "\n";
            std::cout << "    Properties:\n";
            for (const auto& property : k["properties"])
            {
                char line[160];
                // The name is padded to 22 columns so that the values line up; the longest name
                // propertyName gives, "AudioSuite plug-in ID", has 21 characters.
                std::snprintf(line, sizeof(line), "      %3u  %-22s %s\n", property["number"].get<uint32_t>(),
                              property["name"].get<std::string>().c_str(),
                              property["text"].get<std::string>().c_str());
                std::cout << line;
            }
        }
    }
}

int runDescribe(const DescribeOptions& options)
{
    PluginSession session(options.plugin);
    json description = describe(session.description());
    // Done once for both forms: dump would throw on a plug-in text that is not valid UTF-8, and
    // the plain text should show the same characters as the JSON.
    makeUtf8(description);
    if (options.json)
        std::cout << description.dump(2) << "\n";
    else
        printText(description);
    return 0;
}

// The options are bound to members of this object, so it has to stay at one address from
// construction until the command line is parsed. Command forbids copying, and the factory creates
// it on the heap, which keeps the address fixed.
class DescribeCommand final : public Command
{
public:
    explicit DescribeCommand(CLI::App& tool)
        : Command(tool.add_subcommand("describe", "Register the plug-in and print its effect description"))
    {
        // `app` is already set here, because the base class is constructed before this body runs.
        addPluginOptions(app, options.plugin);
        app->add_flag("--json", options.json, "Print JSON");
    }
    int run() override { return runDescribe(options); }

private:
    DescribeOptions options;
};

} // namespace

// Call it before `tool` parses, and keep the result alive through parsing and run().
std::unique_ptr<Command> describeCommand(CLI::App& tool)
{
    return std::make_unique<DescribeCommand>(tool);
}

} // namespace aaxtool
