// aaxhost state show: what a saved state file holds, chunk by chunk.
#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Command.h"
#include "aaxhost/commands/CommandOptions.h"
#include "aaxhost/core/CoreReader.h"
#include "aaxhost/state/ControlsState.h"
#include "aaxhost/state/StateBlob.h"
#include "aaxhost/state/StateChunks.h"
#include "aaxhost/state/StateFile.h"
#include "aaxhost/system/RunDeadline.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace aaxtool
{
namespace
{

// Filled by the parser through StateCommand and only read afterwards.
struct StateShowOptions
{
    // Serves only to find a core that can read the bank chunk; the rest of the output comes from
    // the state file alone.
    PluginChoice plugin;
    std::string file;
    bool json = false;
    double timeout = 0.0; // 0: no limit
};

using nlohmann::json;

// The core that can read a bank chunk: the one named, else the bundle's (when there is one).
std::string readerCore(const PluginChoice& plugin)
{
    // A core named by the user is never replaced by another: if it is not a regular file the
    // command ends, even when the state holds no bank chunk.
    if (!plugin.core.empty())
    {
        if (!std::filesystem::is_regular_file(plugin.core))
            throw ToolError("the core " + plugin.core + " does not exist or is not a file");
        return plugin.core;
    }
    try
    {
        // The core is looked for in the folder of the bundle's module: for a module a/b/m that is
        // a/b/ plus kCoreFileName.
        const std::string module = moduleInBundle(plugin.bundle.empty() ? defaultBundle() : plugin.bundle);
        const auto core = std::filesystem::path(module).parent_path() / kCoreFileName;
        // A bundle without a core is no error; the empty path makes blobJson say that there is no
        // core to read with.
        return std::filesystem::is_regular_file(core) ? core.string() : std::string();
    }
    catch (const ToolError&)
    {
        // A bundle the user named must resolve, so its error goes on. If only the default one is
        // missing, the file can still be shown without a core.
        if (!plugin.bundle.empty())
            throw;
        return {};
    }
}

// Gives the part that chunks of any kind have; runStateShow adds "records" and "stateBlob". The
// JSON holds copies, so it does not depend on the chunk afterwards.
json headerJson(const aaxhost::Chunk& chunk)
{
    const auto* record = chunk.record();
    return {{"id", aaxhost::fourCCText(chunk.id())},
            {"name", chunk.name()},
            {"version", record->fVersion},
            {"size", record->fSize},
            {"manufacturerID", aaxhost::fourCCText(record->fManufacturerID)},
            {"productID", aaxhost::fourCCText(record->fProductID)},
            {"pluginID", aaxhost::fourCCText(record->fPlugInID)}};
}

json controlsJson(const aaxhost::Chunk& chunk)
{
    json records = json::array();
    for (const auto& record : decodeControlsState(chunk.data()))
    {
        json r = {{"id", record.id}, {"type", recordTypeName(record.type)}};
        // Only type 'r' carries text, the others a number. runStateShow reads the value as a
        // string when the type name is "text" and as a double otherwise, so recordTypeName must
        // give "text" for 'r' alone.
        if (record.type == 'r')
            r["value"] = record.text;
        else
            r["value"] = record.number;
        records.push_back(r);
    }
    return records;
}

// Why the core here does not read the state's bank chunk: the state was saved over another core,
// whose programs this one would only misread as its own. Empty when it may read it.
std::string otherCore(const std::optional<CoreIdentity>& saved, const std::string& corePath)
{
    // Without a recorded identity there is nothing to compare, so the core may read the chunk. A
    // missing core is reported by blobJson.
    if (!saved || corePath.empty())
        return {};
    try
    {
        // The core is loaded just to ask for its identity and released on return; blobJson loads
        // it again for the bank.
        const CoreReader reader(corePath);
        const CoreIdentity here{reader.record().uniqueID, reader.record().version};
        if (here == *saved)
            return {};
        // runStateShow searches this sentence for ", not over " to print only its second half, so
        // the wording must be changed in both places together.
        return "the state was saved over the core with " + coreIdentityText(*saved) + ", not over " +
               corePath + " (" + coreIdentityText(here) + "): its bank chunk is not read with that core";
    }
    catch (const ToolError&)
    {
        return {}; // said where the chunk is read
    }
}

// Every key is present in every form; what a form does not have is null.
json blobJson(const aaxhost::Chunk& chunk, const std::string& corePath, const std::string& notRead)
{
    const StateBlob blob = decodeStateBlob(chunk.data());
    json out = {{"form", formName(blob.form)}, {"size", blob.size},         {"marker", nullptr},
                {"coreChunkSize", nullptr},    {"core", nullptr},           {"parameterCount", nullptr},
                {"programCount", nullptr},     {"currentProgram", nullptr}, {"programs", nullptr},
                {"currentValues", nullptr}};
    // An empty blob has no marker, and null keeps that apart from a marker of 0.
    if (blob.form != StateBlob::Form::Empty)
        out["marker"] = blob.marker;
    // This form holds names and values itself, so no core is needed: "core" and "currentValues"
    // stay null.
    if (blob.form == StateBlob::Form::ParameterDump)
    {
        out["parameterCount"] = blob.parameterCount;
        out["programCount"] = blob.programCount;
        out["currentProgram"] = blob.currentProgram;
        out["programs"] = json::array();
        for (const auto& program : blob.programs)
            out["programs"].push_back({{"name", program.name}, {"values", program.values}});
        return out;
    }
    if (blob.form != StateBlob::Form::Chunk)
        return out;
    // Set before a core is tried, so the size is shown even when the bank can't be read.
    out["coreChunkSize"] = blob.coreChunk.size();
    if (corePath.empty())
    {
        // "core" holds either the path of the core that read the bank or the reason why none did;
        // a null "programCount" marks the second case.
        out["core"] = "no core to read the bank chunk with";
        return out;
    }
    if (!notRead.empty())
    {
        out["core"] = notRead;
        return out;
    }
    try
    {
        CoreReader reader(corePath);
        // The bank goes in before anything is asked, so the names and values below are the state's
        // and not those the core starts with.
        reader.loadBank(blob.coreChunk);
        json programs = json::array();
        // programNames() selects each program in turn and then the former one again, so the
        // parameters read after it belong to the current program. Only names are collected here,
        // hence the null values.
        for (const auto& name : reader.programNames())
            programs.push_back({{"name", name}, {"values", nullptr}});
        json values = json::array();
        for (int p = 0; p < reader.parameterCount(); ++p)
            values.push_back({{"name", reader.parameterName(p)},
                              {"value", reader.parameter(p)},
                              {"text", reader.parameterDisplay(p) + reader.parameterLabel(p)}});
        // Filled in only after all the lists were read: a ToolError halfway through them leaves
        // these keys null and not half a result.
        out["core"] = corePath;
        out["parameterCount"] = reader.parameterCount();
        out["programCount"] = reader.programCount();
        out["currentProgram"] = reader.currentProgram();
        out["programs"] = programs;
        out["currentValues"] = values;
    }
    catch (const ToolError& error)
    {
        // A core that fails does not end the command; its message takes the place of the path.
        out["core"] = error.what();
    }
    return out;
}

// Prints from the JSON that blobJson built, so both forms of output show the same facts. The form
// names compared here must match those of formName.
void printBlob(const json& blob)
{
    const std::string form = blob["form"];
    std::cout << "  State blob: " << form << " form, " << blob["size"].get<std::size_t>() << " bytes";
    if (!blob["marker"].is_null())
    {
        char marker[16];
        // At least four hex digits, so 0x1F prints as 0x001F. The longest 32-bit value takes 10
        // characters and the final zero, which fits the 16.
        std::snprintf(marker, sizeof(marker), "0x%04X", blob["marker"].get<uint32_t>());
        std::cout << ", marker " << marker;
    }
    std::cout << "\n";
    if (form == "empty")
    {
        std::cout << "  (written without a core; the plug-in ignores it when loading)\n";
        return;
    }
    if (form == "chunk")
    {
        std::cout << "  Core bank chunk: " << blob["coreChunkSize"].get<std::size_t>() << " bytes\n";
        // No counts means that no core read the bank, and "core" then holds the reason. Going on
        // would ask a null for a number, which throws.
        if (blob["programCount"].is_null())
        {
            std::cout << "  Programs: unknown (" << blob["core"].get<std::string>() << ")\n";
            return;
        }
        std::cout << "  Read by the core " << blob["core"].get<std::string>() << ":\n";
    }
    std::cout << "  Counts: " << blob["parameterCount"].get<int>() << " parameters, "
              << blob["programCount"].get<int>() << " programs, current program "
              << blob["currentProgram"].get<int>() << "\n  Programs:\n";
    const int current = blob["currentProgram"];
    int index = 0;
    for (const auto& program : blob["programs"])
    {
        // The star marks the current program: with current 3, the line of index 3 starts with
        // "3*".
        std::printf("    %2d%s %s", index, index == current ? "*" : " ",
                    program["name"].get<std::string>().c_str());
        // Programs of a parameter dump bring their values; those read through a core have only
        // names. Values 0.5 and 1 print as [0.5000 1.0000].
        if (!program["values"].is_null())
        {
            std::printf("  [");
            const char* separator = "";
            for (const auto& value : program["values"])
            {
                std::printf("%s%.4f", separator, value.get<double>());
                separator = " ";
            }
            std::printf("]");
        }
        std::printf("\n");
        ++index;
    }
    std::fflush(stdout);
    if (!blob["currentValues"].is_null())
    {
        std::cout << "  Current program's values:\n";
        for (const auto& value : blob["currentValues"])
            std::printf("    %-16s %.4f  %s\n", value["name"].get<std::string>().c_str(),
                        value["value"].get<double>(), value["text"].get<std::string>().c_str());
        std::fflush(stdout);
    }
}

int runStateShow(const StateShowOptions& options)
{
    const RunDeadline deadline(options.timeout, "state show");
    const StateFile state = readStateFile(options.file);
    const auto& chunks = state.chunks;
    // Core and comparison are settled once, before the loop, and hold for each state blob in the
    // file.
    const std::string corePath = readerCore(options.plugin);
    const std::string notRead = otherCore(state.core, corePath);
    json out = jsonReport("state show");
    out.update(json{{"file", options.file},
                    {"formatVersion", state.formatVersion},
                    {"core", nullptr},
                    {"chunks", json::array()}});
    if (state.core)
        out["core"] = {{"uniqueID", state.core->uniqueID},
                       {"uniqueIDText", aaxhost::fourCCText(static_cast<uint32_t>(state.core->uniqueID))},
                       {"version", state.core->version}};
    for (const auto& chunk : chunks)
    {
        // readStateFile has checked what the chunks hold.
        json c = headerJson(chunk);
        // Both keys are set in each chunk and at most one is filled, by the chunk's id; a chunk of
        // another kind keeps two nulls and prints only its header.
        c["records"] = nullptr;
        c["stateBlob"] = nullptr;
        if (chunk.id() == kControlsChunkID)
            c["records"] = controlsJson(chunk);
        else if (chunk.id() == kStateChunkID)
            c["stateBlob"] = blobJson(chunk, corePath, notRead);
        out["chunks"].push_back(c);
    }
    // The texts of the file and of the core, as UTF-8 in both forms of output.
    makeUtf8(out);
    if (options.json)
    {
        std::cout << out.dump(2) << "\n";
        return 0;
    }
    // The search result plus 2 skips the comma and the space, so the line goes on with "; not
    // over" and the core's path.
    std::cout << "State file " << options.file << ": " << chunks.size() << " chunks, saved over "
              << (state.core ? "the core with " + coreIdentityText(*state.core)
                             : std::string("an unrecorded core (format version 1)"))
              << (notRead.empty() ? "" : "; " + utf8Text(notRead.substr(notRead.find(", not over ") + 2)))
              << "\n";
    // Goes through the JSON and not through chunks, because only its texts have been made UTF-8.
    for (const auto& c : out["chunks"])
    {
        std::cout << "\nChunk " << c["id"].get<std::string>() << " \"" << c["name"].get<std::string>()
                  << "\", version " << c["version"].get<int>() << ", " << c["size"].get<int>()
                  << " data bytes\n"
                  << "  Manufacturer " << c["manufacturerID"].get<std::string>() << ", product "
                  << c["productID"].get<std::string>() << ", plug-in " << c["pluginID"].get<std::string>()
                  << "\n";
        // Null means another kind of chunk; a controls chunk without records still prints "Records
        // (0):".
        if (!c["records"].is_null())
        {
            std::cout << "  Records (" << c["records"].size() << "):\n";
            for (const auto& record : c["records"])
            {
                const std::string type = record["type"];
                if (type == "text")
                    std::printf("    %-15s %-6s \"%s\"\n", record["id"].get<std::string>().c_str(),
                                type.c_str(), record["value"].get<std::string>().c_str());
                else
                    std::printf("    %-15s %-6s %.6g\n", record["id"].get<std::string>().c_str(),
                                type.c_str(), record["value"].get<double>());
            }
            std::fflush(stdout);
        }
        if (!c["stateBlob"].is_null())
            printBlob(c["stateBlob"]);
    }
    // Also 0 when the bank could not be read with a core: the file itself was shown.
    return 0;
}

// `state` holds subcommands of its own; `show` is the one there is.
class StateCommand final : public Command
{
public:
    explicit StateCommand(CLI::App& tool) : Command(tool.add_subcommand("state", "Saved state files"))
    {
        // A bare "state" is a parse error, so run() is not reached without "show".
        app->require_subcommand(1);
        show = app->add_subcommand(
            "show", "Decode a saved state file: its chunks, the 'elck' records and the 'All ' state blob");
        show->add_option("FILE", options.file, "State file written by render --save-state")->required();
        show->add_flag("--json", options.json, "Print JSON");
        addTimeoutOption(show, options.timeout);
        addPluginOptions(show, options.plugin);
    }
    // Asks the inner command, since the options and run() belong to "show" and not to "state".
    bool chosen() const override { return show->parsed(); }
    std::string helpName() const override { return "state show"; }
    int run() override { return runStateShow(options); }

private:
    CLI::App* show = nullptr;
    StateShowOptions options;
};

} // namespace

std::unique_ptr<Command> stateCommand(CLI::App& tool)
{
    return std::make_unique<StateCommand>(tool);
}

} // namespace aaxtool
