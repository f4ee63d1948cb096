#include "aaxhost/system/TemporaryFolder.h"

#include "aaxhost/base/ToolError.h"
#include "aaxhost/system/TemporaryPaths.h"

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace aaxtool
{
namespace
{

// Made, not found: creating a folder fails when the name is taken, so no other process can hold
// the one this answers.
fs::path freshFolder(const fs::path& base, const std::string& prefix)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device entropy;
    std::mt19937 pick(entropy());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof(letters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i)
            name += letters[letter(pick)];
        const fs::path candidate = base / name;
        std::error_code error;
        if (fs::create_directory(candidate, error))
        {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
            return candidate;
        }
        if (error && error != std::errc::file_exists)
            break;
    }
    throw ToolError("cannot make a temporary folder in " + base.string());
}

// A folder's path without a trailing separator: the system's temporary folder ends in one on
// Windows ("C:\\...\\Temp\\"), the parent of a folder made in it does not.
fs::path withoutTrailingSeparator(const fs::path& folder)
{
    const fs::path normal = folder.lexically_normal();
    return normal.has_filename() || !normal.has_parent_path() ? normal : normal.parent_path();
}

bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    const fs::path first = fs::weakly_canonical(withoutTrailingSeparator(a), error);
    if (error)
        return false;
    const fs::path second = fs::weakly_canonical(withoutTrailingSeparator(b), error);
    return !error && (first == second || fs::equivalent(first, second, error));
}

} // namespace

bool isToolTemporaryFolder(const std::string& folder)
{
    std::error_code error;
    const fs::path path = withoutTrailingSeparator(fs::path(folder));
    const fs::path base = fs::temp_directory_path(error);
    if (error || !path.is_absolute())
        return false;
    const std::string name = path.filename().string();
    if (!fs::is_directory(fs::symlink_status(path, error)))
        return false;
    if (name.rfind(kStagingFolderPrefix, 0) == 0 && name.size() == sizeof(kStagingFolderPrefix) - 1 + 6)
        return true;
    return name.rfind(kTemporaryFolderPrefix, 0) == 0 && name.size() > sizeof(kTemporaryFolderPrefix) &&
           sameFolder(path.parent_path(), base);
}

TemporaryFolder::TemporaryFolder(const std::string& stem)
{
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error)
        throw ToolError("no temporary folder: " + error.message());
    folder = freshFolder(base, kTemporaryFolderPrefix + stem + "-").string();
    registerTemporaryPath(folder);
    guardian = std::make_unique<FolderGuardian>(folder);
}

TemporaryFolder::TemporaryFolder(const BesideOutputs& place)
{
    const fs::path base = place.folder.empty() ? fs::path(".") : fs::path(place.folder);
    folder = fs::absolute(freshFolder(base, kStagingFolderPrefix)).string();
    registerTemporaryPath(folder);
    guardian = std::make_unique<FolderGuardian>(folder);
}

TemporaryFolder::~TemporaryFolder()
{
    // A killed check's guardian may be removing the check's folder inside this one at the same
    // moment: an entry that vanishes under remove_all ends it early with the folder still there.
    // Each try removes what it reaches before it stops; none costs anything once the folder is gone.
    std::error_code ignored;
    for (int tries = 0; tries < 64 && fs::exists(folder, ignored); ++tries)
        fs::remove_all(folder, ignored);
    forgetTemporaryPath(folder);
    // The guardian is told only now, when nothing is left for it to do.
    guardian.reset();
}

} // namespace aaxtool
