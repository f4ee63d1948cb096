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

} // namespace aaxtool
