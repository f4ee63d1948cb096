// A folder outputs are written into (--output-dir): made with its parents when it is not there.
#pragma once

#include <string>

namespace aaxtool
{

// Fails (ToolError) when the folder cannot be made or written into, or is a file.
void prepareOutputFolder(const std::string& folder);

} // namespace aaxtool
