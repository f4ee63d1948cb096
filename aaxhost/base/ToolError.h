// A failure the tool reports to its user: one line, then a non-zero exit.
#pragma once

#include <stdexcept>
#include <string>

namespace aaxtool
{

class ToolError : public std::runtime_error
{
public:
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

// A command line the tool cannot run as given, found after parsing (exit code 2, like a parse error).
class UsageError : public ToolError
{
public:
    using ToolError::ToolError;
};

// The plug-in has no usable core: it refused the core (its message box), or the core's record is
// one the tool does not hand it (CoreReader.h, recordFault). Every later step that needs the core
// fails for this one reason.
class CoreRefused : public ToolError
{
public:
    using ToolError::ToolError;
};

} // namespace aaxtool
