// Options several subcommands declare alike.
#pragma once

#include "aaxhost/session/PluginLocation.h"

#include <CLI/CLI.hpp>

namespace aaxtool
{

// A number of zero or more. (CLI11's own NonNegativeNumber names the largest double in its message.)
const CLI::Validator& notNegative();

// --bundle DIR and --core FILE: which plug-in and which core a command runs.
void addPluginOptions(CLI::App* command, PluginChoice& plugin);

} // namespace aaxtool
