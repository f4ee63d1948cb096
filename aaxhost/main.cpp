// aaxhost: a command-line front end over the stand-in AAX host, for the LKH Ombrette plug-in. Each
// subcommand declares its own options (commands/); main() registers them, parses the command line
// and turns what a command throws into the run's one error line.
#include "aaxhost/base/JsonReport.h"
#include "aaxhost/base/TextEncoding.h"
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Command.h"
#include "aaxhost/system/FolderGuardian.h"
#include "aaxhost/system/InterruptionWatch.h"
#include "aaxhost/system/ProcessSetup.h"
#include "aaxhost/system/RunEnd.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

using namespace aaxtool;

namespace
{

// The command line's own error: one line naming the subcommand's help, exit code 2.
int reportParseError(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    bool known = false;
    for (const auto* command : app.get_subcommands({}))
        known = known || command->get_name() == first;
    if (!first.empty() && first[0] != '-' && !known)
        std::cerr << "aaxhost: error: unknown subcommand '" << first
                  << "' (describe, params, render, diff, state, editor, generate, validate, page-table; see "
                     "aaxhost "
                     "--help)\n";
    else
        std::cerr << "aaxhost: error: " << error.what() << " (see aaxhost " << (known ? first + " " : "")
                  << "--help)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int guardianExit = 0;
    if (runAsFolderGuardian(argc, argv, guardianExit))
        return guardianExit;
    prepareProcess();

    CLI::App app{"Drives the LKH Ombrette AAX plug-in through the stand-in AAX host: describes it, lists its "
                 "parameters, renders audio through it, shows saved states and opens its editor."};
    app.name("aaxhost");
    app.set_version_flag("--version", std::string("aaxhost ") + toolVersion());
    app.require_subcommand(1);

    std::vector<std::unique_ptr<Command>> commands;
    for (auto* add : {describeCommand, paramsCommand, renderCommand, stateCommand, editorCommand,
                      validateCommand, generateCommand, diffCommand, pageTableCommand})
        commands.push_back(add(app));

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        if (error.get_exit_code() == 0)
            return app.exit(error);
        return reportParseError(app, error, argc, argv);
    }

    InterruptionWatch watch;
    Command* chosen = nullptr;
    try
    {
        for (const auto& command : commands)
            if (command->chosen())
            {
                chosen = command.get();
                return command->run();
            }
    }
    catch (const UsageError& error)
    {
        return reportError(lineText(error.what()) + " (see aaxhost " +
                               (chosen != nullptr ? chosen->helpName() + " " : std::string()) + "--help)",
                           2);
    }
    catch (const std::exception& error)
    {
        // A message may quote a core's text.
        return reportError(lineText(error.what()), 1);
    }
    return 1;
}
