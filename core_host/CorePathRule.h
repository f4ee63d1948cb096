// Where the core library lies relative to the module: a pure function over the module's path.
#pragma once

#include <string>

namespace corehost
{

constexpr const char* kCoreFileName = "LKH Ombrette.dll";
constexpr const char* kPlugInsFolderName = "Plug-Ins";
// Every path buffer the loader uses holds this many bytes, NUL included.
constexpr std::size_t kPathBufferSize = 1024;

struct CoreLocation
{
    bool fits = false;        // false: the core path would not fit the path buffers
    std::string corePath;     // absolute, or relative to dllDirectory
    std::string dllDirectory; // the folder that ends in "Plug-Ins", or empty
};

// modulePath is the module's full file name as the system reports it; separator is the
// platform's path separator. The module's folder is everything up to its last separator.
// When the folder contains "Plug-Ins" (case-sensitive), the core path is taken relative to
// the folder that ends there, and that folder becomes the DLL directory; otherwise the core
// lies beside the module and the DLL directory stays empty.
CoreLocation locateCore(const std::string& modulePath, char separator);

} // namespace corehost
