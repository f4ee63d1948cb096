#include "aaxhost/commands/CommandOptions.h"

#include <string>

namespace aaxtool
{

const CLI::Validator& notNegative()
{
    static const CLI::Validator validator(
        [](std::string& text)
        {
            double value = 0.0;
            if (!CLI::detail::lexical_cast(text, value))
                return "is not a number (" + text + ")";
            return value >= 0.0 ? std::string() : "must not be negative (" + text + ")";
        },
        "", "not negative");
    return validator;
}

void addPluginOptions(CLI::App* command, PluginChoice& plugin)
{
    command
        ->add_option("--bundle", plugin.bundle,
                     "The plug-in bundle (…/LKH Ombrette.aaxplugin); default: the one the build laid out")
        ->type_name("DIR");
    command
        ->add_option("--core", plugin.core,
                     "Run the plug-in over this VST 2.4 core, staged beside the module in a temporary bundle")
        ->type_name("FILE");
}

} // namespace aaxtool
