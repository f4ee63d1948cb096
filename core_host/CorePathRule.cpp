#include "CorePathRule.h"

namespace corehost
{

CoreLocation locateCore(const std::string& modulePath, char separator)
{
    CoreLocation location;

    // Cut after the last separator: the module's folder with its trailing separator.
    std::string folder = modulePath;
    const auto lastSeparator = folder.rfind(separator);
    if (lastSeparator != std::string::npos)
        folder.resize(lastSeparator + 1);

    const auto plugIns = folder.find(kPlugInsFolderName);
    if (plugIns != std::string::npos)
    {
        const auto boundary = folder.find(separator, plugIns);
        if (boundary != std::string::npos)
        {
            location.corePath = folder.substr(boundary + 1) + kCoreFileName;
            location.dllDirectory = folder.substr(0, boundary);
        }
        else
        {
            // "Plug-Ins" inside the final component of a path without a folder part:
            // nothing after it, so the core is the bare file name and the text is the directory.
            location.corePath = kCoreFileName;
            location.dllDirectory = folder;
        }
    }
    else
    {
        location.corePath = folder + kCoreFileName;
    }

    location.fits = location.corePath.size() < kPathBufferSize &&
                    location.dllDirectory.size() < kPathBufferSize && modulePath.size() < kPathBufferSize;
    return location;
}

} // namespace corehost
