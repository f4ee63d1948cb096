// Whether the tool may write into a folder, asked before any work so that a run fails at once
// instead of after a long render.
#pragma once

#include <filesystem>

namespace aaxtool
{

bool writableFolder(const std::filesystem::path& folder);

} // namespace aaxtool
