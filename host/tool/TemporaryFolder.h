// A fresh folder "<stem>-XXXXXX" in the temporary folder ($TMPDIR; %TMP% on Windows), removed
// however the tool ends: on destruction, by the early end of an interrupted run
// (TemporaryPaths.h), and by a guardian process after the tool was killed outright
// (FolderGuardian.h).
#pragma once

#include "FolderGuardian.h"

#include <memory>
#include <string>

namespace aaxtool
{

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
