// aaxhost params: the parameters of a fresh, initialised instance and the core's programs.
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Commands.h"
#include "aaxhost/commands/ParamsOutput.h"
#include "aaxhost/core/CoreReader.h"
#include "aaxhost/session/Latency.h"
#include "aaxhost/session/ParameterScan.h"
#include "aaxhost/session/ParameterTable.h"
#include "aaxhost/session/PluginSession.h"
#include "aaxhost/state/StateChunks.h"

#include <cstdlib>
#include <iostream>
#include <memory>

namespace aaxtool
{

int runParams(const ParamsOptions& options)
{
    PluginSession session(options.plugin);
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    const auto rows = readParameters(*instance.effect());
    const auto programs = programsOf(decodeStateBlob(saveStateBlob(instance)), session.location().corePath());
    const bool valueTexts = coreShowsValueTexts(*instance.effect(), rows);

    // The core describes its parameters to a private instance of its own: the plug-in does not
    // pass the description on.
    std::unique_ptr<CoreReader> core;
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
        const auto texts = scanTexts(*instance.effect(), row.id);
        range.first = texts.front();
        range.last = texts.back();
        range.texts = distinctTexts(texts);
        if (core && row.id != "MasterBypassID")
            range.core = coreParameterProperties(*core, std::atoi(row.id.c_str()));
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

} // namespace aaxtool
