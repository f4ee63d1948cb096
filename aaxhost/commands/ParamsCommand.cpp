// aaxhost params: the parameters of a fresh, initialised instance and the core's programs.
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Command.h"
#include "aaxhost/commands/CommandOptions.h"
#include "aaxhost/commands/ParamsOutput.h"
#include "aaxhost/core/CoreReader.h"
#include "aaxhost/session/Latency.h"
#include "aaxhost/session/ParameterScan.h"
#include "aaxhost/session/ParameterTable.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/state/StateChunks.h"
#include "aaxhost/system/RunDeadline.h"

#include <cstdlib>
#include <iostream>
#include <memory>

namespace aaxtool
{
namespace
{

// Without --json, texts adds a list after the table; with it the flag changes nothing, as the JSON
// carries the texts anyway.
struct ParamsOptions
{
    PluginChoice plugin;
    bool texts = false; // list every distinct display text of each parameter
    bool json = false;
    double timeout = 0.0; // 0: no limit
};

int runParams(const ParamsOptions& options)
{
    // Made first and kept to the end of the function, so that loading the plug-in falls within the
    // limit as well.
    const RunDeadline deadline(options.timeout, "params");
    PluginSession session(options.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    const auto rows = readParameters(*instance.effect());
    // The programs are read out of a state saved from the fresh instance, not asked for through
    // its parameters.
    const auto programs = programsOf(decodeStateBlob(saveStateBlob(instance)), session.location().corePath());
    const bool valueTexts = coreShowsValueTexts(*instance.effect(), rows);

    // The core describes its parameters to a private instance of its own: the plug-in does not
    // pass the description on.
    std::unique_ptr<CoreReader> core;
    // A core that cannot be read this way is no reason to stop: core stays null, each range.core
    // stays empty, and the JSON shows null for it. Only ToolError is tolerated; other exceptions
    // end the command.
    try
    {
        core = std::make_unique<CoreReader>(session.location().corePath());
    }
    catch (const ToolError&)
    {
        // The ranges then come from the texts alone.
    }
    std::vector<ParameterRange> ranges;
    for (const auto& row : rows)
    {
        ParameterRange range;
        // The first and last texts become the ends of the range, so the scan must give at least
        // one text; front and back have no meaning on an empty list.
        const auto texts = scanTexts(*instance.effect(), row.id);
        range.first = texts.front();
        range.last = texts.back();
        range.texts = distinctTexts(texts);
        // The master bypass belongs to the plug-in, not to the core, so it is not looked up. For
        // the others the id is read as the core's number: "12" asks for parameter 12.
        if (core && row.id != kBypassID)
            range.core = coreParameterProperties(*core, std::atoi(row.id.c_str()));
        // One entry is added per row, in the same order, because both output functions pair rows
        // and ranges by index.
        ranges.push_back(std::move(range));
    }

    if (options.json)
        std::cout << jsonText(withLatency(parametersJson(rows, ranges, programs, valueTexts), instance), 2)
                  << "\n";
    else
    {
        printParameters(std::cout, rows, ranges, programs, valueTexts, options.texts);
        std::cout << "Latency: " << reportedLatency(instance) << " samples\n";
    }
    return 0;
}

class ParamsCommand final : public Command
{
public:
    explicit ParamsCommand(CLI::App& tool)
        : Command(tool.add_subcommand(
              "params", "Create and initialise an instance; list its parameters and the core's programs"))
    {
        addPluginOptions(app, options.plugin);
        app->add_flag("--texts", options.texts,
                      "List every distinct display text of each parameter at the values 0.00, 0.01 … 1.00");
        app->add_flag("--json", options.json, "Print JSON (with the ranges and texts)");
        addTimeoutOption(app, options.timeout);
    }
    int run() override { return runParams(options); }

private:
    ParamsOptions options;
};

} // namespace

std::unique_ptr<Command> paramsCommand(CLI::App& tool)
{
    return std::make_unique<ParamsCommand>(tool);
}

} // namespace aaxtool
