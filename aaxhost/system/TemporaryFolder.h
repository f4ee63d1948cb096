// A fresh folder "aaxhost-<stem>-XXXXXX" in the temporary folder ($TMPDIR; %TMP% on Windows), removed
// however the tool ends: on destruction, by the early end of an interrupted run
// (TemporaryPaths.h), and by a guardian process after the tool was killed outright
// (FolderGuardian.h).
#pragma once

#include "aaxhost/system/FolderGuardian.h"

#include <memory>
#include <string>

namespace aaxtool
{

// The start of every temporary folder's name: a guardian removes no folder without it.
constexpr char kTemporaryFolderPrefix[] = "aaxhost-";

// True when `folder` is one this class could have made here: right in the temporary folder, named
// with the prefix, and a folder itself (not a link to one).
bool isToolTemporaryFolder(const std::string& folder);

class TemporaryFolder
{
public:
    // Fails (ToolError) when the folder cannot be made.
    explicit TemporaryFolder(const std::string& stem);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return folder; }

private:
    std::string folder;
    std::unique_ptr<FolderGuardian> guardian;
};

} // namespace aaxtool
