// A subcommand of aaxhost: it declares its own options on the tool's command line and runs once
// the line is parsed; main() only registers the commands. A command answers the process exit code
// and reports failures by throwing ToolError (UsageError for what the command line cannot accept).
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

namespace aaxtool
{

class Command
{
public:
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // True when the command line chose this command.
    virtual bool chosen() const { return app->parsed(); }
    virtual int run() = 0;
    // "render", "state show": what `aaxhost NAME --help` explains.
    virtual std::string helpName() const { return app->get_name(); }

protected:
    explicit Command(CLI::App* app) : app(app) {}
    CLI::App* const app;
};

// Each adds its subcommand to `tool`, in the order `aaxhost --help` lists them.
std::unique_ptr<Command> describeCommand(CLI::App& tool);
std::unique_ptr<Command> paramsCommand(CLI::App& tool);
std::unique_ptr<Command> renderCommand(CLI::App& tool);
std::unique_ptr<Command> stateCommand(CLI::App& tool);
std::unique_ptr<Command> editorCommand(CLI::App& tool);
std::unique_ptr<Command> validateCommand(CLI::App& tool);
std::unique_ptr<Command> generateCommand(CLI::App& tool);
std::unique_ptr<Command> diffCommand(CLI::App& tool);
std::unique_ptr<Command> pageTableCommand(CLI::App& tool);

} // namespace aaxtool
