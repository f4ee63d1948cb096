// A fresh folder "aaxhost-<stem>-XXXXXX" in the temporary folder ($TMPDIR; %TMP% on Windows), or a
// staging folder ".aaxhost-partial-XXXXXX" beside a command's outputs (their partial files, renamed
// into place within one file system), removed however the tool ends: on destruction, by the early
// end of an interrupted run (TemporaryPaths.h), and by a guardian process after the tool was killed
// outright (FolderGuardian.h).
#pragma once

#include "aaxhost/system/FolderGuardian.h"

#include <memory>
#include <string>

namespace aaxtool
{

// The start of every temporary folder's name: a guardian removes no folder without it.
constexpr char kTemporaryFolderPrefix[] = "aaxhost-";

// The start of a staging folder's name.
constexpr char kStagingFolderPrefix[] = ".aaxhost-partial-";

// True when `folder` is one this class could have made here: right in the temporary folder, named
// with the prefix, or a staging folder anywhere; and a folder itself (not a link to one).
bool isToolTemporaryFolder(const std::string& folder);

// Where a staging folder goes.
struct BesideOutputs
{
    std::string folder;
};

class TemporaryFolder
{
public:
    // Fails (ToolError) when the folder cannot be made.
    explicit TemporaryFolder(const std::string& stem);
    explicit TemporaryFolder(const BesideOutputs& place);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return folder; }

private:
    std::string folder;
    std::unique_ptr<FolderGuardian> guardian;
};

} // namespace aaxtool
