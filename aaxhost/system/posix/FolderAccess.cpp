/*
 * Asks the kernel with access(), which judges by the real user ID.
 */
#include "aaxhost/system/FolderAccess.h"

#include <unistd.h>

namespace aaxtool
{

bool writableFolder(const std::filesystem::path& folder)
{
    return access(folder.c_str(), W_OK) == 0;
}

} // namespace aaxtool
