// Options several subcommands declare alike.
#pragma once

#include "aaxhost/session/PluginLocation.h"

#include <CLI/CLI.hpp>

namespace aaxtool
{

// A number of zero or more. (CLI11's own NonNegativeNumber names the largest double in its message.)
const CLI::Validator& notNegative();
// A number: anything else is "not a number", not a conversion CLI11 could not make.
const CLI::Validator& isNumber();
// A number above zero.
const CLI::Validator& positiveNumber();
// A whole number from `low` to `high`: "not a number" and "not from low to high" told apart.
CLI::Validator wholeNumberFrom(long long low, long long high);

// A repeatable option: one value per occurrence (so that it never swallows the arguments after
// it), and a list option takes its values comma-separated as well: "--only a,b" and
// "--only a --only b" are the same.
CLI::Option* oneValueEach(CLI::Option* option);
CLI::Option* commaList(CLI::Option* option);

// --timeout SECONDS of a command that runs a core once (RunDeadline.h); none by default.
void addTimeoutOption(CLI::App* command, double& seconds);

// --bundle DIR and --core FILE: which plug-in and which core a command runs.
void addPluginOptions(CLI::App* command, PluginChoice& plugin);

} // namespace aaxtool
