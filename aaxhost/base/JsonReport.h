// Every --json output of the tool is one object that starts the same way: which tool wrote it, its
// version and the command, so that a script can tell the schema it reads. Every key of a command's
// schema is always present; a value the tool does not know is null (docs/aaxhost.md lists them).
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace aaxtool
{

// The tool's version ("1.0.0").
const char* toolVersion();

// {"tool": "aaxhost", "toolVersion": …, "command": command}.
nlohmann::json jsonReport(const std::string& command);

// A value, or null when `known` is false.
template <typename T> nlohmann::json valueOrNull(bool known, const T& value)
{
    return known ? nlohmann::json(value) : nlohmann::json();
}

} // namespace aaxtool
