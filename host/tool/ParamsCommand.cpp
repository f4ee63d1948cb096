// aaxhost params: the parameters of a fresh, initialised instance and the core's programs.
#include "Commands.h"
#include "Latency.h"
#include "ParameterTable.h"
#include "ParamsOutput.h"
#include "PluginSession.h"
#include "StateChunks.h"
#include "TextEncoding.h"

#include <iostream>

namespace aaxtool
{

int runParams(const ParamsOptions& options)
{
    PluginSession session(options.plugin);
    // Layout and rate are fixed here: the command has no option for either.
    auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
    const auto rows = readParameters(*instance.effect());
    // The program list is taken from a state saved from this fresh instance, decoded and handed on
    // with the core's path.
    const auto programs = programsOf(decodeStateBlob(saveStateBlob(instance)), session.location().corePath());
    const bool valueTexts = coreShowsValueTexts(*instance.effect(), rows);
    // With --json the latency goes inside the document, so standard output holds one JSON value;
    // the text form prints it as a line of its own after the table.
    if (options.json)
        std::cout << jsonText(withLatency(parametersJson(rows, programs, valueTexts), instance), 2) << "\n";
    else
        printParameters(std::cout, rows, programs, valueTexts);
    if (!options.json)
        std::cout << "Latency: " << reportedLatency(instance) << " samples\n";
    return 0;
}

} // namespace aaxtool
