// aaxhost page-table: the page table of the plug-in over its core, as the bundle ships it. The build
// runs this over the bundle it lays out.
#include "aaxhost/base/ToolError.h"
#include "aaxhost/commands/Command.h"
#include "aaxhost/commands/CommandOptions.h"
#include "aaxhost/files/OutputFile.h"
#include "aaxhost/session/PageTable.h"
#include "aaxhost/session/PluginSession.h"

#include <iostream>

namespace aaxtool
{
namespace
{

class PageTableCommand final : public Command
{
public:
    explicit PageTableCommand(CLI::App& tool)
        : Command(tool.add_subcommand(
              "page-table", "Write the plug-in's page table (LKH Ombrette.dpm.xml) for its core: a control "
                            "for the master bypass and for every parameter of the core"))
    {
        app->add_option("OUT", out, "The page table to write (replaced when it exists)")
            ->type_name("FILE.xml")
            ->required();
        addPluginOptions(app, plugin);
    }

    int run() override
    {
        checkWritable(out, "page table");
        PluginSession session(plugin);
        auto& instance = session.createInstance(Layout::Stereo, 48000.0f);
        const auto rows = readParameters(*instance.effect());
        OutputFile file(out);
        writePageTable(file.workPath(), rows);
        file.commit();
        std::cout << "Page table: " << out << " (" << rows.size() << " controls)\n";
        return 0;
    }

private:
    std::string out;
    PluginChoice plugin;
};

} // namespace

std::unique_ptr<Command> pageTableCommand(CLI::App& tool)
{
    return std::make_unique<PageTableCommand>(tool);
}

} // namespace aaxtool
